// "open_external": the host's own check of links, and what reaches the opener.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "harness_process.h"

namespace tessavorin::contract {
namespace {

std::string open_line(const std::string& url) {
  // dump() escapes control characters, so a tab or line feed in the URL reaches the host inside
  // the value and does not split the one-line message.
  return nlohmann::json({{"command", "open_external"}, {"args", {{"url", url}}}}).dump();
}

TEST(OpenExternalContract, AcceptedLinksReachTheOpenerSerialized) {
  HarnessProcess harness;
  // The opener gets the parsed form, not the text sent: scheme and host in lower case, a space as
  // %20, the default port 80 dropped but 8443 kept, and an international host in its xn-- form.
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.com", "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/A b", "https://example.com/A%20b"},
      {"http://example.com:80/x?q=1#f", "http://example.com/x?q=1#f"},
      {"https://例子.测试/路径", "https://xn--fsqu00a.xn--0zwm56d/%E8%B7%AF%E5%BE%84"},
      {"https://[::1]:8443/", "https://[::1]:8443/"},
  };
  for (const auto& [url, opened] : cases) {
    EXPECT_EQ(harness.exchange(open_line(url)),
              (std::vector<std::string>{nlohmann::json({{"opened", opened}}).dump(), R"({"ok":null})"}))
        << url;
  }
}

TEST(OpenExternalContract, RefusedLinksNeverReachTheOpener) {
  HarnessProcess harness;
  const std::string refused = R"({"err":{"code":"INVALID_INPUT"}})";
  // The prefix has 20 characters, so this URL is exactly 8192 bytes long; the list below adds one
  // "a" to pass the limit.
  const std::string long_url = "https://example.com/" + std::string(8192 - 20, 'a');
  ASSERT_EQ(long_url.size(), 8192u);
  for (const std::string& url :
       {std::string("mailto:a@example.com"), std::string("file:///etc/passwd"), std::string("ftp://example.com/"),
        std::string("data:text/plain,x"), std::string("https://user@example.com/"),
        std::string("https://:pw@example.com/"), std::string("https://exa\tmple.com/"),
        std::string("https://example.com/\n"), std::string("https://example.com/\xC2\x85"),
        std::string("javascript:alert(1)"), std::string("not a url"), std::string(""), long_url + "a"}) {
    // The refusal must be the only line, since an opened link would put an "opened" line before
    // the answer.
    EXPECT_EQ(harness.exchange(open_line(url)), std::vector<std::string>{refused}) << url;
  }
  // Two lines are the "opened" line and the answer.
  EXPECT_EQ(harness.exchange(open_line(long_url)).size(), 2u) << "8192 bytes are examined and opened";
}

}  // namespace
}  // namespace tessavorin::contract
