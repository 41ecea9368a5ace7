// Compares parse_url with Node's built-in URL on tests/fixtures/url-corpus.json, written by
// tools/url-corpus/generate.mjs. Each case is {"input", "failure": true} or {"input", "href",
// "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"}.
// Inputs Node accepts with a scheme other than http and https must be refused as
// UnsupportedScheme naming that scheme.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "url/url.h"

namespace tessavorin::url {
namespace {

// The corpus must keep at least this many cases.
constexpr std::size_t kMinimumCorpusSize = 300;

nlohmann::json load_corpus() {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/url-corpus.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

void expect_same_fields(const Url& url, const nlohmann::json& expected) {
  const std::string input = expected.at("input");
  EXPECT_EQ(url.href(), expected.at("href")) << input;
  EXPECT_EQ(url.protocol(), expected.at("protocol")) << input;
  EXPECT_EQ(url.username(), expected.at("username")) << input;
  EXPECT_EQ(url.password(), expected.at("password")) << input;
  EXPECT_EQ(url.hostname(), expected.at("hostname")) << input;
  EXPECT_EQ(url.port(), expected.at("port")) << input;
  EXPECT_EQ(url.pathname(), expected.at("pathname")) << input;
  EXPECT_EQ(url.search(), expected.at("search")) << input;
  EXPECT_EQ(url.hash(), expected.at("hash")) << input;
}

TEST(UrlCorpus, AgreesWithNodeOnAcceptanceAndEveryField) {
  const nlohmann::json corpus = load_corpus();
  ASSERT_TRUE(corpus.is_array());
  ASSERT_GE(corpus.size(), kMinimumCorpusSize);
  std::size_t compared = 0;
  for (const auto& expected : corpus) {
    const std::string input = expected.at("input");
    const auto url = parse_url(input);
    if (expected.contains("failure")) {
      EXPECT_FALSE(url.has_value()) << input << " parsed as " << url->href();
      continue;
    }
    const std::string protocol = expected.at("protocol");
    if (protocol != "http:" && protocol != "https:") {
      ASSERT_FALSE(url.has_value()) << input;
      EXPECT_EQ(url.error().failure(), UrlFailure::UnsupportedScheme) << input;
      EXPECT_EQ(url.error().scheme() + ":", protocol) << input;
      continue;
    }
    if (!url.has_value()) {
      ADD_FAILURE() << input << " refused (" << to_string(url.error().failure()) << "), Node gives "
                    << expected.at("href");
      continue;
    }
    expect_same_fields(*url, expected);
    ++compared;
  }
  EXPECT_GE(compared, kMinimumCorpusSize);
}

}  // namespace
}  // namespace tessavorin::url
