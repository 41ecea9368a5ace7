/*
 * Parses, prints and orders semantic versions. parse_version cuts the text from its tail, first
 * the build, then the pre-release, and what remains must be three numbers. compare_versions trusts
 * the checks made there, above all that numeric pre-release identifiers carry no leading zero, so
 * a Version filled in by hand has to keep the same rules.
 */
#include "updater/version.h"

#include <algorithm>
#include <charconv>

namespace tessavorin::updater {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text as well, so callers that must refuse empty parts test for that themselves.
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

// A numeric part: digits without a leading zero (unless it is "0"), within 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value past 64 bits, such as 18446744073709551616, is reported by from_chars as out of range
  // and refused, not wrapped.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Yields at least one piece and keeps empty ones: "1..2" gives "1", "" and "2", which lets callers
// reject stray separators. The pieces are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The flag is set for pre-releases and clear for builds: "01" is refused in the former and
// accepted in the latter, while "01a" passes in both because it is not purely numeric.
bool valid_identifiers(const std::vector<std::string_view>& identifiers, bool numeric_without_leading_zero) {
  for (std::string_view identifier : identifiers) {
    if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) return false;
    if (numeric_without_leading_zero && all_digits(identifier) && identifier.size() > 1 && identifier[0] == '0') {
      return false;
    }
  }
  return true;
}

std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  // Comparing digits as text avoids any conversion, so identifiers too long for 64 bits still
  // order correctly: "9" is below "10" by length, and "10" below "12" by its second digit.
  if (a_numeric && b_numeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below one with letters or hyphens, so "1.0.0-99" comes before
  // "1.0.0-a".
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < prerelease.size(); ++i) out += (i == 0 ? "-" : ".") + prerelease[i];
  if (!build.empty()) out += "+" + build;
  return out;
}

std::optional<Version> parse_version(std::string_view text) {
  if (text.size() > kMaxVersionLength) return std::nullopt;
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);

  std::string_view build;
  // The build goes first because it may contain hyphens: in "1.0.0+a-b" the dash would otherwise
  // start a pre-release. A second "+" stays in the build and fails the character check.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    build = text.substr(plus + 1);
    text = text.substr(0, plus);
    if (!valid_identifiers(split(build, '.'), false)) return std::nullopt;
  }
  std::string_view prerelease;
  // Only the first dash separates, so "1.0.0-x-y" has the single identifier "x-y". A bare trailing
  // dash leaves one empty identifier and is refused.
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    prerelease = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (!valid_identifiers(split(prerelease, '.'), true)) return std::nullopt;
  }

  const std::vector<std::string_view> core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = parse_number(core[0]);
  const auto minor = parse_number(core[1]);
  const auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;

  Version version{*major, *minor, *patch, {}, std::string(build)};
  // Splitting empty text would add one empty identifier and turn a release into a pre-release.
  if (!prerelease.empty()) {
    for (std::string_view identifier : split(prerelease, '.')) version.prerelease.emplace_back(identifier);
  }
  return version;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  if (a.prerelease.empty() != b.prerelease.empty()) {
    return a.prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  // When the shared identifiers are equal, the longer list ranks higher: "1.0.0-rc" is below
  // "1.0.0-rc.1".
  const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto order = compare_identifiers(a.prerelease[i], b.prerelease[i]); order != 0) return order;
  }
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace tessavorin::updater
