// A small libcurl client for the service's tests: one request at a time over HTTPS with the
// run's certificate authority; redirects are never followed. Every answer with a status of
// 300 or more is checked: no 3xx at all, and every error body must pass the page's check.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessavorin::sync_service::testing {

struct Answer {
  long status = 0;                             // 0 when no answer came
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  nlohmann::json json() const;                  // the body parsed (discarded value if not JSON)
  const std::string* header(const std::string& name) const;
};

struct Call {
  std::string method = "GET";
  std::string path;  // appended to the base URL
  std::optional<std::string> body;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> bearer;
  std::string content_type = "application/json";
  bool raw = false;  // a fault answer: skip the redirect and error-body checks
};

class HttpsClient {
 public:
  HttpsClient(std::string base_url, std::string ca_file) : base_(std::move(base_url)), ca_(std::move(ca_file)) {}
  Answer send(const Call& call) const;
  Answer get(const std::string& path, std::optional<std::string> bearer = std::nullopt) const;
  Answer post(const std::string& path, const nlohmann::json& body, std::optional<std::string> bearer = std::nullopt) const;
  const std::string& base() const { return base_; }

 private:
  std::string base_;
  std::string ca_;
};

// Error bodies seen by every client of this process, with their status, in arrival order.
const std::vector<std::pair<long, std::string>>& seen_error_bodies();

}  // namespace tessavorin::sync_service::testing
