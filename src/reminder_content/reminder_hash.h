// The hashes of the reminder subsystem: the SHA-256 text of a workspace id (the workspace hash
// of reminder URLs and the Group of its toasts) and the tag that names one reminder's toast.
//
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform_contract/reminder_items.h"

namespace tessavorin::windows_reminders {

using platform_contract::Item;

// The 64 lowercase hexadecimal characters of the SHA-256 digest of `text`'s UTF-8 bytes.
std::string sha256_hex(std::string_view text);

// The first 16 characters of sha256_hex(workspace id + "/" + the item's id): the Id and Tag of
// the item's scheduled toast, unique within a plan.
std::string reminder_tag(std::string_view workspace_id, const Item& item);

// The first 16 characters of sha256_hex(workspace id): the Group of a workspace's toasts.
std::string toast_group(std::string_view workspace_id);

// True when sha256_hex(workspace id) has the same length and bytes as `hash`.
bool workspace_hash_matches(std::string_view hash, std::string_view workspace_id);

}  // namespace tessavorin::windows_reminders
