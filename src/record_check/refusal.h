// Inside the record check a failing rule unwinds to check_record, which answers it as a value;
// the exception never leaves the library.
#pragma once

#include <string>

namespace tessavorin::record_check {

struct Refused {
  std::string code;
  std::string field;
};

[[noreturn]] inline void refuse(std::string code, std::string field) { throw Refused{std::move(code), std::move(field)}; }

}  // namespace tessavorin::record_check
