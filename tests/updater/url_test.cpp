#include "updater/https_url.h"

#include <gtest/gtest.h>

namespace tessavorin::updater {
namespace {

TEST(UpdaterUrl, AcceptsOnlyHttpsAddressesWithAHost) {
  EXPECT_TRUE(is_https_url("https://updates.example.com/tessavorin/updates/linux.json"));
  EXPECT_TRUE(is_https_url("HTTPS://127.0.0.1:8443/x?y=1"));
  for (const char* url : {"http://updates.example.com/a.json", "ftp://example.com/a", "file:///etc/passwd",
                          "updates.example.com/a.json", "https://", "https:///path", "https://\\\\host/a",
                          "//example.com/a", "https://user:secret@example.com/a", "https://exa mple.com/",
                          "https://example.com/\n", "javascript:alert(1)", ""}) {
    EXPECT_FALSE(is_https_url(url)) << url;
  }
  EXPECT_FALSE(is_https_url("https://example.com/" + std::string(kMaxUrlLength, 'a')));
}

}  // namespace
}  // namespace tessavorin::updater
