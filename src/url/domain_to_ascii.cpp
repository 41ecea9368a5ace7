#include "url/domain_to_ascii.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace tessavorin::url {
namespace {

constexpr std::uint32_t kIdnaOptions = UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;

// Errors that CheckHyphens false and VerifyDnsLength false waive.
constexpr std::uint32_t kWaivedErrors = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                        UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                        UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// ICU measures text in int32_t and the output buffer starts at twice the input; a longer
// domain is refused.
constexpr std::size_t kMaxDomainBytes = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / 4;

constexpr char32_t kLastC0Control = 0x1F;
constexpr char32_t kDelete = 0x7F;

struct UidnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using UidnaHandle = std::unique_ptr<UIDNA, UidnaCloser>;

using IcuConversion = std::int32_t (*)(const UIDNA*, const char*, std::int32_t, char*, std::int32_t, UIDNAInfo*,
                                        UErrorCode*);

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

template <class Visit>
void for_each_label(std::string_view domain, Visit visit) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) {
      visit(domain.substr(start));
      return;
    }
    visit(domain.substr(start, dot - start));
    start = dot + 1;
  }
}

// An ASCII domain none of whose labels starts with "xn--" maps to its ASCII lower case under
// these flags, without ICU.
bool needs_uts46(std::string_view domain) {
  if (!is_ascii(domain)) return true;
  bool ace_label = false;
  for_each_label(domain, [&](std::string_view label) { ace_label = ace_label || starts_with_ace_prefix(label); });
  return ace_label;
}

UidnaHandle open_uts46(std::uint32_t options) {
  UErrorCode status = U_ZERO_ERROR;
  UidnaHandle idna(uidna_openUTS46(options, &status));
  if (U_FAILURE(status)) return nullptr;
  return idna;
}

// Runs one ICU conversion; returns its output and the UTS #46 errors it reported, less the
// waived ones, or nullopt when ICU itself failed.
struct Converted {
  std::string text;
  std::uint32_t errors = 0;
};

std::optional<Converted> convert(IcuConversion conversion, const UIDNA* idna, std::string_view input) {
  if (idna == nullptr || input.size() > kMaxDomainBytes) return std::nullopt;
  std::string out(input.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const std::int32_t length = conversion(idna, input.data(), static_cast<std::int32_t>(input.size()), out.data(),
                                           static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return Converted{std::move(out), info.errors & ~kWaivedErrors};
  }
  return std::nullopt;
}

// UTS #46 applies the Bidi rule to every label once any label holds a right-to-left
// character. Node's URL checks only the labels that hold one, so "1.<Hebrew>" is a host
// there; this parser follows it: a domain that fails only the Bidi rule is accepted when each
// of its labels passes the rule on its own.
bool each_label_passes_bidi_alone(const UIDNA* idna, std::string_view ascii_domain) {
  bool passes = true;
  for_each_label(ascii_domain, [&](std::string_view label) {
    if (!passes || label.empty()) return;
    const auto checked = convert(uidna_labelToASCII_UTF8, idna, label);
    passes = checked && checked->errors == 0;
  });
  return passes;
}

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  const UidnaHandle with_bidi = open_uts46(kIdnaOptions);
  auto whole = convert(uidna_nameToASCII_UTF8, with_bidi.get(), domain);
  if (!whole) return std::nullopt;
  if (whole->errors == 0) return std::move(whole->text);
  if (whole->errors != UIDNA_ERROR_BIDI) return std::nullopt;
  const UidnaHandle without_bidi = open_uts46(kIdnaOptions & ~std::uint32_t{UIDNA_CHECK_BIDI});
  auto lenient = convert(uidna_nameToASCII_UTF8, without_bidi.get(), domain);
  if (!lenient || lenient->errors != 0) return std::nullopt;
  if (!each_label_passes_bidi_alone(with_bidi.get(), lenient->text)) return std::nullopt;
  return std::move(lenient->text);
}

}  // namespace

bool is_forbidden_domain_code_point(char32_t c) {
  switch (c) {
    case ' ':
    case '#':
    case '%':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
    case kDelete:
      return true;
    default:
      return c <= kLastC0Control;
  }
}

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::optional<std::string> result;
  if (needs_uts46(domain)) {
    result = uts46_to_ascii(domain);
    if (!result) return std::nullopt;
  } else {
    result.emplace(domain);
    for (char& c : *result) c = ascii_lower(c);
  }
  if (result->empty()) return std::nullopt;
  for (const char c : *result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return result;
}

}  // namespace tessavorin::url
