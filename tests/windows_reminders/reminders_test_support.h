// Helpers of the reminder tests: plan items, PlatformError printing, and reading a database
// file directly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "platform_fields/platform_error.h"
#include "windows_reminders/journal.h"

namespace tessavorin::platform_contract {
void PrintTo(const PlatformError& error, std::ostream* out);
}

namespace tessavorin::windows_reminders::testing_support {

// An item whose record id, title and body follow from its id.
Item item(std::string_view id, std::string_view fire_at);

// The whole file as bytes ("" when missing).
std::string file_bytes(const std::filesystem::path& path);

// Runs one query on the file through a separate connection and answers the first column of
// its first row as text ("" when none).
std::string query_text(const std::filesystem::path& path, std::string_view sql);

// Writes `text` as the journal row's value, bypassing the writer.
void store_journal_text(const std::filesystem::path& path, std::string_view text);

}  // namespace tessavorin::windows_reminders::testing_support
