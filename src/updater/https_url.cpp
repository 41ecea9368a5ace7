#include "updater/https_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tessavorin::updater {

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};

// The part of `url`, or an empty pointer when it has none.
std::unique_ptr<char, CurlFree> url_part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK) return nullptr;
  return std::unique_ptr<char, CurlFree>(value);
}

}  // namespace

bool is_https_url(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
  if (!clean) return false;
  // The scheme is checked on the text itself, so no default scheme can be guessed for it.
  constexpr std::string_view kPrefix = "https://";
  if (url.size() <= kPrefix.size() ||
      !std::equal(kPrefix.begin(), kPrefix.end(), url.begin(),
                  [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b); })) {
    return false;
  }
  // libcurl forgives "https:///host/..."; an address here names its host right after "//".
  const char first = url[kPrefix.size()];
  if (first == '/' || first == '?' || first == '#' || first == '\\') return false;

  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed) return false;
  const std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  const auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  const auto host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || std::string_view(scheme.get()) != "https" || !host || *host.get() == '\0') return false;
  return !url_part(parsed.get(), CURLUPART_USER) && !url_part(parsed.get(), CURLUPART_PASSWORD);
}

}  // namespace tessavorin::updater
