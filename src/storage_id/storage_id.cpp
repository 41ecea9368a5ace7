/*
 * Checks an id's length and then its bytes against literal ASCII ranges, so the locale plays no
 * part; empty text needs its own test because all_of accepts it.
 */
#include "storage_id/storage_id.h"

#include <algorithm>

namespace tessavorin::storage_id {
namespace {

bool is_storage_id_byte(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         byte == '-' || byte == '.' || byte == ':' || byte == '_';
}

}  // namespace

bool is_storage_id(std::string_view text) {
  return !text.empty() && text.size() <= kMaxStorageIdBytes && std::all_of(text.begin(), text.end(), is_storage_id_byte);
}

}  // namespace tessavorin::storage_id
