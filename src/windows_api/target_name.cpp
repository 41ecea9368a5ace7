/*
 * Folds byte by byte, independent of the locale, so UTF-8 multibyte sequences pass through
 * unchanged.
 */
#include "windows_api/target_name.h"

namespace tessavorin::windows_api {

std::string fold_target_case(std::string_view target) {
  std::string folded(target);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace tessavorin::windows_api
