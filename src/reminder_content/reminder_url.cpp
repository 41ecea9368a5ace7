/*
 * Joins scheme, workspace hash, revision and record id in a fixed order, inserting the parts as
 * they stand, without percent-encoding.
 */
#include "reminder_content/reminder_url.h"

namespace tessavorin::windows_reminders {

std::string build_reminder_url(std::string_view workspace_hash, std::uint64_t revision, std::string_view record_id) {
  std::string url(kReminderUrlScheme);
  url += "://open/";
  url += workspace_hash;
  url += '/';
  url += std::to_string(revision);
  url += '/';
  url += record_id;
  return url;
}

}  // namespace tessavorin::windows_reminders
