/*
 * Writes a JSON tree as canonical text by recursive descent, appending to one string that the
 * caller owns. write_value checks the depth and picks a writer by type; the array and object
 * writers call it back one level deeper, and keys and string values share write_string. The cap is
 * measured against the whole buffer, so text the caller put there earlier counts too. The first
 * refusal returns straight up through all levels, leaving the bytes already appended in the
 * buffer.
 */
#include "canonical/canonical_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "canonical/key_order.h"
#include "json/utf8.h"

namespace tessavorin::canonical {
namespace {

using Json = nlohmann::json;
using Result = base::Expected<void, Refusal>;

Result refuse(Refusal why) { return base::unexpected(why); }

Result within_cap(const std::string& buffer, std::uint64_t cap) {
  return buffer.size() <= cap ? Result() : refuse(Refusal::OverCap);
}

template <class Integer>
void append_decimal(std::string& buffer, Integer number) {
  // Room for any 64-bit integer, whose longest decimal form is 20 characters, so to_chars cannot
  // run out of space. It writes no terminator, hence the append up to its end pointer.
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  buffer.append(digits.data(), end);
}

Result write_unsigned(std::uint64_t number, std::string& buffer) {
  if (number > kMaxSafeInteger) return refuse(Refusal::UnsafeNumber);
  append_decimal(buffer, number);
  return {};
}

Result write_signed(std::int64_t number, std::string& buffer) {
  // The casts keep the comparison signed. Against the unsigned constant, -1 would convert to 2^64
  // - 1 and be refused.
  if (number < -static_cast<std::int64_t>(kMaxSafeInteger) || number > static_cast<std::int64_t>(kMaxSafeInteger)) {
    return refuse(Refusal::UnsafeNumber);
  }
  append_decimal(buffer, number);
  return {};
}

Result write_float(double number, std::string& buffer) {
  // 1.5 fails because truncation gives 1. The range test also keeps the cast below defined, since
  // a double such as 1e300 does not fit an int64_t.
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kMaxSafeInteger) {
    return refuse(Refusal::UnsafeNumber);
  }
  append_decimal(buffer, static_cast<std::int64_t>(number));  // -0.0 converts to 0
  return {};
}

// Bytes a string cannot be copied past without a look: control characters, the quotation
// mark and the backslash (escaped), and the lead bytes of non-ASCII characters (checked).
constexpr std::array<bool, 256> kNeedsLook = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
  return table;
}();

// The escape of a control character, the quotation mark or the backslash.
std::string_view escape_of(unsigned char byte) {
  static constexpr std::array<std::string_view, 32> kControl = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  if (byte < 0x20) return kControl[byte];
  return byte == '"' ? "\\\"" : "\\\\";
}

// Scans for bytes that need work and copies the runs between them in one append each. The size
// test runs before any copying, and its min keeps the subtraction from wrapping when the buffer is
// already past the cap. With a cap of 10 and 6 bytes used, 4 remain, so abc, which needs 5 with
// its quotes, is refused.
Result write_string(std::string_view text, std::uint64_t cap, std::string& buffer) {
  // The escaped text is never shorter than the raw one plus its quotes.
  if (text.size() + 2 > cap - std::min<std::uint64_t>(cap, buffer.size())) return refuse(Refusal::OverCap);
  buffer.push_back('"');
  std::size_t copied_up_to = 0;  // bytes before this index are in the buffer
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!kNeedsLook[byte]) {
      ++at;
      continue;
    }
    if (byte >= 0x80) {
      const std::size_t length = json::utf8_sequence_length(text, at);
      if (length == 0) return refuse(Refusal::InvalidText);
      // Stepping over the whole sequence keeps its continuation bytes from being looked at as lead
      // bytes; they stay in the pending run and are copied with it.
      at += length;
      continue;
    }
    buffer.append(text, copied_up_to, at - copied_up_to);
    buffer.append(escape_of(byte));
    // Both indexes step past the escaped byte. For a"b the first append copies a, the escape
    // follows, both indexes become 2, and the append after the loop copies b.
    copied_up_to = ++at;
  }
  buffer.append(text, copied_up_to, text.size() - copied_up_to);
  buffer.push_back('"');
  // Escapes can lengthen the text up to sixfold, which the size test at the start did not count.
  return within_cap(buffer, cap);
}

Result write_value(const Json& value, std::size_t depth, std::uint64_t cap, std::string& buffer);

Result write_array(const Json::array_t& elements, std::size_t depth, std::uint64_t cap, std::string& buffer) {
  buffer.push_back('[');
  bool first = true;
  for (const Json& element : elements) {
    if (!first) buffer.push_back(',');
    first = false;
    if (auto written = write_value(element, depth + 1, cap, buffer); !written) return written;
  }
  buffer.push_back(']');
  return within_cap(buffer, cap);
}

using Member = Json::object_t::value_type;

bool member_less(const Member& a, const Member& b) { return utf16_key_less(a.first, b.first); }

Result write_members(const auto& members, std::size_t depth, std::uint64_t cap, std::string& buffer) {
  buffer.push_back('{');
  bool first = true;
  for (const Member& member : members) {
    if (!first) buffer.push_back(',');
    first = false;
    if (auto written = write_string(member.first, cap, buffer); !written) return written;
    buffer.push_back(':');
    if (auto written = write_value(member.second, depth + 1, cap, buffer); !written) return written;
  }
  buffer.push_back('}');
  return within_cap(buffer, cap);
}

Result write_object(const Json::object_t& members, std::size_t depth, std::uint64_t cap, std::string& buffer) {
  // Must come before any comparison, because utf16_key_less decodes the keys and requires
  // well-formed UTF-8.
  const bool keys_valid = std::all_of(members.begin(), members.end(), [](const Member& m) { return json::is_utf8(m.first); });
  if (!keys_valid) return refuse(Refusal::InvalidText);
  // nlohmann keeps keys in byte order, which is already UTF-16 order unless characters above
  // U+FFFF meet ones from U+E000 to U+FFFF.
  if (std::is_sorted(members.begin(), members.end(), member_less)) return write_members(members, depth, cap, buffer);
  // Map members have const keys and cannot be swapped, so references are sorted instead. U+E000
  // (first byte 0xEE) precedes U+10000 (0xF0) in the map, but the latter's first UTF-16 unit is
  // 0xD800, so here it goes first.
  std::vector<std::reference_wrapper<const Member>> sorted(members.begin(), members.end());
  std::sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) { return member_less(a, b); });
  return write_members(sorted, depth, cap, buffer);
}

Result write_value(const Json& value, std::size_t depth, std::uint64_t cap, std::string& buffer) {
  // A value at depth 64 passes, so an array there can be written if it is empty, while an element
  // of it would lie at 65 and be refused.
  if (depth > kMaxDepth) return refuse(Refusal::TooDeep);
  switch (value.type()) {
    case Json::value_t::null:
      buffer.append("null");
      break;
    case Json::value_t::boolean:
      buffer.append(value.get<bool>() ? "true" : "false");
      break;
    case Json::value_t::number_unsigned:
      if (auto written = write_unsigned(value.get<std::uint64_t>(), buffer); !written) return written;
      break;
    case Json::value_t::number_integer:
      if (auto written = write_signed(value.get<std::int64_t>(), buffer); !written) return written;
      break;
    case Json::value_t::number_float:
      if (auto written = write_float(value.get<double>(), buffer); !written) return written;
      break;
    case Json::value_t::string:
      return write_string(value.get_ref<const std::string&>(), cap, buffer);
    case Json::value_t::array:
      return write_array(value.get_ref<const Json::array_t&>(), depth, cap, buffer);
    case Json::value_t::object:
      return write_object(value.get_ref<const Json::object_t&>(), depth, cap, buffer);
    case Json::value_t::binary:
    case Json::value_t::discarded:
      return refuse(Refusal::NotJson);
  }
  // Scalars get their cap check here, as the number writers make none; strings and containers have
  // returned after their own.
  return within_cap(buffer, cap);
}

}  // namespace

base::Expected<void, Refusal> write_canonical_json(const nlohmann::json& value, std::size_t depth, std::uint64_t cap,
                                                   std::string& buffer) {
  return write_value(value, depth, cap, buffer);
}

base::Expected<void, Refusal> write_canonical_string(std::string_view text, std::uint64_t cap, std::string& buffer) {
  return write_string(text, cap, buffer);
}

base::Expected<std::string, Refusal> canonical_json_string(const nlohmann::json& value, std::uint64_t cap) {
  std::string buffer;
  // The error is wrapped again because the two Expected types differ; the partial text dies with
  // the local buffer.
  if (auto written = write_canonical_json(value, 0, cap, buffer); !written) return base::unexpected(written.error());
  return buffer;
}

}  // namespace tessavorin::canonical
