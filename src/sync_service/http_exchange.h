// One HTTP request as the service sees it, and its answer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavorin::sync_service {

struct HttpRequest {
  std::string method;
  std::string path;                               // without the query
  std::map<std::string, std::string> query;       // decoded arguments of the query
  std::map<std::string, std::string> headers;     // names in lower case
  std::string body;
  std::string peer_address;                       // the client's IP address as text
  bool peer_loopback = false;                     // the client connected from 127.0.0.0/8 or ::1
  bool tls = false;                               // the listener is HTTPS
  bool listener_loopback = false;                 // the listener is bound to a loopback address

  // The header's value, or nullptr. `name` in lower case.
  const std::string* header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? nullptr : &found->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool reset_connection = false;  // close the connection without any answer

  void set_header(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

// What the server asks of the service. Both operations are thread-safe.
class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // Body cap in bytes: a larger declared body is answered by early() without being read, and a
  // body that grows past it while streaming is answered with too_large().
  virtual std::size_t max_body_bytes() const = 0;
  // Called on the server thread when the head has arrived (body empty): an answer to send at
  // once (preflight, refusal), or nullopt to read the body and call handle().
  virtual std::optional<HttpResponse> early(const HttpRequest& head) = 0;
  // Called on a pool thread with the whole body; may block.
  virtual HttpResponse handle(HttpRequest request) = 0;
  // The answer to a body that outgrew the cap while it was read.
  virtual HttpResponse too_large(const HttpRequest& head) = 0;
};

}  // namespace tessavorin::sync_service
