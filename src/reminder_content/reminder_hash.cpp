/*
 * Derives the reminder identifiers from SHA-256 text, cut to a fixed prefix for tags and groups
 * and kept whole for matching a workspace.
 */
#include "reminder_content/reminder_hash.h"

#include "canonical/canonical_sha256.h"

namespace tessavorin::windows_reminders {
namespace {
// Counted in hexadecimal characters of 4 bits each, so 16 of them keep 64 of the digest's 256
// bits.
constexpr std::size_t kShortHashLength = 16;
}

std::string sha256_hex(std::string_view text) { return canonical::sha256_hex(text); }

std::string reminder_tag(std::string_view workspace_id, const Item& item) {
  std::string text;
  text.reserve(workspace_id.size() + 1 + item.id.size());
  text.append(workspace_id).append("/").append(item.id);
  return sha256_hex(text).substr(0, kShortHashLength);
}

std::string toast_group(std::string_view workspace_id) { return sha256_hex(workspace_id).substr(0, kShortHashLength); }

bool workspace_hash_matches(std::string_view hash, std::string_view workspace_id) {
  return sha256_hex(workspace_id) == hash;
}

}  // namespace tessavorin::windows_reminders
