/*
 * Builds a toast's XML by joining fixed markup with escaped values. The workspace id is hashed
 * into the URL, and URL, title and body each pass through xml_escape_text, so that their
 * characters are read as text and not as markup.
 */
#include "reminder_content/toast_content.h"

#include "json/utf8.h"
#include "reminder_content/reminder_hash.h"
#include "reminder_content/reminder_url.h"

namespace tessavorin::windows_reminders {
namespace {

// XML 1.0's Char production.
bool is_xml_char(char32_t code_point) {
  if (code_point < 0x20) return code_point == 0x09 || code_point == 0x0A || code_point == 0x0D;
  if (code_point <= 0xD7FF) return true;
  if (code_point < 0xE000) return false;
  if (code_point <= 0xFFFD) return true;
  return code_point >= 0x10000 && code_point <= 0x10FFFF;
}

}  // namespace

std::string xml_escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = json::utf8_sequence_length(text, at);
    // Zero means that no well-formed sequence starts here; skipping a single byte keeps the loop
    // moving and lets it pick up the next valid character.
    if (length == 0) {
      ++at;
      continue;
    }
    const char32_t code_point = json::decode_utf8(text, at, length);
    switch (code_point) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      case U'\'': out += "&apos;"; break;
      default:
        // A code point that XML cannot carry adds nothing, but `at` still moves past its whole
        // sequence.
        if (is_xml_char(code_point)) out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string build_reminder_toast_xml(std::string_view workspace_id, std::uint64_t revision,
                                     const platform_contract::Item& item) {
  const std::string url = build_reminder_url(sha256_hex(workspace_id), revision, item.record_id);
  std::string xml = "<toast activationType=\"protocol\" launch=\"";
  // The URL builder copies the record id unchanged, so a quotation mark in it would end the
  // attribute early without this escape.
  xml += xml_escape_text(url);
  xml += "\"><visual><binding template=\"ToastGeneric\"><text>";
  xml += xml_escape_text(item.title);
  xml += "</text><text>";
  xml += xml_escape_text(item.body);
  xml += "</text></binding></visual></toast>";
  return xml;
}

}  // namespace tessavorin::windows_reminders
