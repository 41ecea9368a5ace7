// parse_url beyond what the Node corpus shows: why a text is refused, the port boundaries,
// the typed accessors, and the Bidi cases where Node's URL is more lenient than UTS #46.
#include <gtest/gtest.h>

#include <string>

#include "url/url.h"

namespace tessavorin::url {
namespace {

// One text and the failure it must give; the test below keeps the rows grouped by failure.
struct RefusalCase {
  std::string input;
  UrlFailure failure;
};

TEST(UrlParse, NamesWhyATextIsRefused) {
  const RefusalCase cases[] = {
      {std::string("https://x/\xff"), UrlFailure::InvalidUtf8},
      {std::string("https://x/\xc3"), UrlFailure::InvalidUtf8},
      {std::string("https://x/\xc0\xaf"), UrlFailure::InvalidUtf8},      // overlong "/"
      {std::string("https://x/\xed\xa0\x80"), UrlFailure::InvalidUtf8},  // a surrogate
      {std::string("https://x/\xf4\x90\x80\x80"), UrlFailure::InvalidUtf8},  // above U+10FFFF
      {"", UrlFailure::MissingScheme},
      {"example.com", UrlFailure::MissingScheme},
      {"//example.com/", UrlFailure::MissingScheme},
      {"1http://x/", UrlFailure::MissingScheme},
      {"https//x", UrlFailure::MissingScheme},
      {"https://", UrlFailure::MissingHost},
      {"https://user@", UrlFailure::MissingHost},
      {"https://user@/p", UrlFailure::MissingHost},
      {"https://:443/", UrlFailure::MissingHost},
      {"https://exa mple.com", UrlFailure::InvalidDomain},
      {"https://a%25b/", UrlFailure::InvalidDomain},
      {"https://%FF/", UrlFailure::InvalidDomain},
      {"https://xn--a.com/", UrlFailure::InvalidDomain},
      {"https://\xc2\xad/", UrlFailure::InvalidDomain},  // soft hyphen alone maps to nothing
      {"http://1.2.3.4.5/", UrlFailure::InvalidIpv4},
      {"http://999999999999/", UrlFailure::InvalidIpv4},
      {"http://256.0.0.1/", UrlFailure::InvalidIpv4},
      {"http://a.1/", UrlFailure::InvalidIpv4},
      {"http://[::1/", UrlFailure::InvalidIpv6},
      {"http://[1::2::3]/", UrlFailure::InvalidIpv6},
      {"http://[]/", UrlFailure::InvalidIpv6},
      {"http://host:65536/", UrlFailure::InvalidPort},
      {"http://host:99999999999999999999999/", UrlFailure::InvalidPort},
      {"http://host:8a/", UrlFailure::InvalidPort},
      {"http://host:-1/", UrlFailure::InvalidPort},
  };
  for (const auto& refusal : cases) {
    const auto url = parse_url(refusal.input);
    // Ends the test at the first text that is accepted, because the checks below read error(),
    // which only a refused text has.
    ASSERT_FALSE(url.has_value()) << refusal.input;
    EXPECT_EQ(url.error().failure(), refusal.failure)
        << refusal.input << ": " << to_string(url.error().failure());
    EXPECT_EQ(url.error().scheme(), "") << refusal.input;
  }
}

TEST(UrlParse, NamesTheSchemeItDoesNotHandle) {
  const std::pair<std::string, std::string> cases[] = {
      {"mailto:a@b", "mailto"},  {"FILE:///etc", "file"},  {"ftp://x/", "ftp"},
      {"ws://x/", "ws"},         {"wss://x/", "wss"},      {"javascript:0", "javascript"},
      {" Git+SSH://x", "git+ssh"}, {"httpx://x", "httpx"}, {"a.b-c:x", "a.b-c"},
  };
  for (const auto& [input, scheme] : cases) {
    const auto url = parse_url(input);
    ASSERT_FALSE(url.has_value()) << input;
    EXPECT_EQ(url.error().failure(), UrlFailure::UnsupportedScheme) << input;
    EXPECT_EQ(url.error().scheme(), scheme) << input;
  }
}

struct PortCase {
  std::string input;
  // Holds no value both when the port is left empty and when it is the default of the scheme; 0 is
  // a port like others and must not be used to mean none.
  std::optional<std::uint16_t> port;
  std::string href;
};

// Whether a port is dropped depends on the scheme: 443 goes from an https URL and stays in an http
// one. The digits are compared as a number, so "0000443" is 443 and is dropped as well.
TEST(UrlParse, PortsFromZeroToTheLimitWithDefaultsDropped) {
  // The rows below and the last check write the limit out as 65535 and 65536, so a change of
  // kMaxPort has to stop the build here.
  static_assert(kMaxPort == 65535);
  const PortCase cases[] = {
      {"http://h:0/", 0, "http://h:0/"},
      {"http://h:65535/", 65535, "http://h:65535/"},
      {"http://h:80/", std::nullopt, "http://h/"},
      {"https://h:443/", std::nullopt, "https://h/"},
      {"http://h:443/", 443, "http://h:443/"},
      {"https://h:80/", 80, "https://h:80/"},
      {"https://h:0000443/", std::nullopt, "https://h/"},
      {"https://h:/", std::nullopt, "https://h/"},
  };
  for (const auto& expected : cases) {
    const auto url = parse_url(expected.input);
    ASSERT_TRUE(url.has_value()) << expected.input;
    // Compares optionals, so a parser that reported port 0 as no port, or a dropped default as 80,
    // would fail.
    EXPECT_EQ(url->port_number(), expected.port) << expected.input;
    EXPECT_EQ(url->href(), expected.href) << expected.input;
  }
  EXPECT_FALSE(parse_url("http://h:65536/").has_value());
}

// Here host includes the port when one is kept, and in each row origin is the scheme, "://" and
// that host. User name and password appear in neither.
struct AccessorCase {
  std::string input;
  std::string scheme;
  HostKind host_kind;
  std::string host;
  std::string origin;
};

// In "0x7f.1" the first part is hexadecimal 127 and the last part fills the three bytes that
// remain, which gives 127.0.0.1. The "ß" of "faß.de" is kept and written in Punycode, not turned
// into "ss", which would name another domain.
TEST(UrlParse, SchemeHostKindHostAndOrigin) {
  const AccessorCase cases[] = {
      {"HTTPS://Example.COM/a", "https", HostKind::Domain, "example.com", "https://example.com"},
      {"http://u:p@example.com:8080/a?q#f", "http", HostKind::Domain, "example.com:8080",
       "http://example.com:8080"},
      {"http://0x7f.1/", "http", HostKind::Ipv4, "127.0.0.1", "http://127.0.0.1"},
      {"https://[::1]:8443/", "https", HostKind::Ipv6, "[::1]:8443", "https://[::1]:8443"},
      {"https://faß.de", "https", HostKind::Domain, "xn--fa-hia.de", "https://xn--fa-hia.de"},
  };
  for (const auto& expected : cases) {
    const auto url = parse_url(expected.input);
    ASSERT_TRUE(url.has_value()) << expected.input;
    EXPECT_EQ(url->scheme(), expected.scheme) << expected.input;
    EXPECT_EQ(url->host_kind(), expected.host_kind) << expected.input;
    EXPECT_EQ(url->host(), expected.host) << expected.input;
    EXPECT_EQ(url->origin(), expected.origin) << expected.input;
  }
}

// The two flags are needed because search and hash are empty texts both for a missing part and for
// one that has only its "?" or "#".
struct QueryFragmentCase {
  std::string input;
  bool has_query;
  bool has_fragment;
  std::string search;
  std::string hash;
  std::string href;
};

TEST(UrlParse, TellsAnEmptyQueryOrFragmentFromNone) {
  const QueryFragmentCase cases[] = {
      {"https://h/p", false, false, "", "", "https://h/p"},
      {"https://h/p?", true, false, "", "", "https://h/p?"},
      {"https://h/p#", false, true, "", "", "https://h/p#"},
      {"https://h/p?#", true, true, "", "", "https://h/p?#"},
      {"https://h?q", true, false, "?q", "", "https://h/?q"},
      {"https://h#f?g", false, true, "", "#f?g", "https://h/#f?g"},
      {"https://h/p?q#f", true, true, "?q", "#f", "https://h/p?q#f"},
      {"https://u%3F:p%23@h/p", false, false, "", "", "https://u%3F:p%23@h/p"},
      {"https://h/p?\t#\n", true, true, "", "", "https://h/p?#"},  // tab and newline removed
  };
  for (const auto& expected : cases) {
    const auto url = parse_url(expected.input);
    ASSERT_TRUE(url.has_value()) << expected.input;
    EXPECT_EQ(url->has_query(), expected.has_query) << expected.input;
    EXPECT_EQ(url->has_fragment(), expected.has_fragment) << expected.input;
    EXPECT_EQ(url->search(), expected.search) << expected.input;
    EXPECT_EQ(url->hash(), expected.hash) << expected.input;
    EXPECT_EQ(url->href(), expected.href) << expected.input;
  }
}

// Node's URL accepts these; UTS #46 refuses them (RFC 5893 rule 1, 5 or 6 inside a label that
// has right-to-left characters), and so does this parser.
TEST(UrlParse, HoldsEachRightToLeftLabelToTheBidiRule) {
  const std::string cases[] = {
      "https://\u0661.com/",        // starts with an Arabic digit
      "https://1\u05d0.com/",       // starts with a European digit
      "https://-\u05d0.com/",       // starts with a hyphen
      "https://a\u05d0.com/",       // left-to-right label with a Hebrew letter
      "https://a\u0661.com/",       // left-to-right label with an Arabic digit
      "https://1a.\u0661/",         // the Arabic digit alone
  };
  for (const auto& input : cases) {
    const auto url = parse_url(input);
    ASSERT_FALSE(url.has_value()) << input;
    // These inputs are valid UTF-8 with a supported scheme, so the refusal has to come from the
    // domain check.
    EXPECT_EQ(url.error().failure(), UrlFailure::InvalidDomain) << input;
  }
}

}  // namespace
}  // namespace tessavorin::url
