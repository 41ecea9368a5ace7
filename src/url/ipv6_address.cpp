/*
 * Converts between IPv6 text and eight 16-bit pieces. parse_ipv6 reads the text once from left to
 * right, filling a zeroed array from the front and noting where "::" stood; when the text is used
 * up, it moves the pieces after that point to the end. A dotted tail goes to parse_ipv4_tail,
 * which must consume the rest of the text. serialize_ipv6 first picks the zero run to shorten,
 * then writes the pieces in order.
 */
#include "url/ipv6_address.h"

#include <utility>

namespace tessavorin::url {
namespace {

// A piece is written with at most four hexadecimal digits.
constexpr std::size_t kMaxPieceDigits = 4;
// An embedded IPv4 tail has four decimal parts of at most 255 each and fills two pieces, so it
// may start no later than piece 6.
constexpr std::size_t kIpv4Parts = 4;
constexpr unsigned kMaxIpv4Part = 255;
constexpr std::size_t kLastPieceForIpv4 = 6;

std::optional<unsigned> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the dotted IPv4 tail that starts at `pointer` into address[piece] and the piece after.
bool parse_ipv4_tail(std::string_view text, std::size_t pointer, std::size_t piece, Ipv6Address& address) {
  std::size_t numbers_seen = 0;
  while (pointer < text.size()) {
    if (numbers_seen > 0) {
      if (text[pointer] != '.' || numbers_seen >= kIpv4Parts) return false;
      ++pointer;
    }
    if (pointer >= text.size() || !is_digit(text[pointer])) return false;
    std::optional<unsigned> part;
    while (pointer < text.size() && is_digit(text[pointer])) {
      const auto digit = static_cast<unsigned>(text[pointer] - '0');
      // A part that already reads 0 takes no further digit, so "0" and "10" pass but "01" fails.
      if (!part) {
        part = digit;
      } else if (*part == 0) {
        return false;
      } else {
        part = *part * 10 + digit;
      }
      if (*part > kMaxIpv4Part) return false;
      ++pointer;
    }
    // Two parts share a piece, the earlier one in the high byte: 192 then 168 gives 0xC0 * 0x100 +
    // 0xA8 = 0xC0A8. This relies on the piece being zero beforehand.
    address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece;
  }
  return numbers_seen == kIpv4Parts;
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t index) { return index < text.size() ? text[index] : '\0'; };

  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    ++piece;
    compress = piece;
  }
  while (pointer < text.size()) {
    // Text remains but all pieces are taken; this also keeps the writes below inside the array.
    if (piece == kIpv6Pieces) return std::nullopt;
    // The colon that ends a piece is consumed with that piece, so a colon here is the second of a
    // "::". Skipping a piece makes "::" stand for at least one zero.
    if (text[pointer] == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < kMaxPieceDigits && pointer < text.size()) {
      const auto digit = hex_value(text[pointer]);
      if (!digit) break;
      value = value * 16 + *digit;
      ++pointer;
      ++length;
    }
    // The digits just read as hexadecimal were really the first decimal part, so the tail parser
    // starts again at their beginning.
    if (at(pointer) == '.') {
      if (length == 0 || piece > kLastPieceForIpv4) return std::nullopt;
      if (!parse_ipv4_tail(text, pointer - length, piece, address)) return std::nullopt;
      piece += 2;
      pointer = text.size();
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single colon may not end the text: "1:" fails here, while "1::" still has its second
      // colon to read.
      if (pointer >= text.size()) return std::nullopt;
    } else if (pointer < text.size()) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  // Moves the pieces read after "::" to the end, last one first, leaving zeros in the gap. For
  // "1::2", compress is 2 and piece is 3, so one swap exchanges address[2] with address[7].
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = kIpv6Pieces - 1;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != kIpv6Pieces) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of at least two zero pieces.
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a lone zero piece from being compressed.
  std::size_t longest = 1;
  for (std::size_t start = 0; start < kIpv6Pieces;) {
    if (address[start] != 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < kIpv6Pieces && address[end] == 0) ++end;
    // The strict comparison keeps the earlier of two equally long runs.
    if (end - start > longest) {
      longest = end - start;
      compress = start;
    }
    start = end;
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t piece = 0; piece < kIpv6Pieces; ++piece) {
    if (compress && piece == *compress) {
      // After an earlier piece, one ":" is already written, so a second completes the "::".
      out += piece == 0 ? "::" : ":";
      piece += longest - 1;
      continue;
    }
    const unsigned value = address[piece];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (value >> shift) & 0xF;
      // Skips leading zeros but keeps the last digit: 0x0db8 becomes "db8" and 0 becomes "0".
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHexDigits[digit]);
        started = true;
      }
    }
    if (piece != kIpv6Pieces - 1) out.push_back(':');
  }
  return out;
}

}  // namespace tessavorin::url
