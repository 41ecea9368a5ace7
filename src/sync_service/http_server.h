// HTTP and HTTPS listeners on libmicrohttpd: one polling thread per listener keeps every
// connection (idle ones cost no thread), bodies are read with a size cap, and each complete
// request is handled on a blocking pool while its connection is suspended.
//
// Thread-safe; destruction stops the listeners after the requests under way have finished.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/expected.h"
#include "runtime/blocking_pool.h"
#include "sync_service/http_exchange.h"

struct MHD_Daemon;

namespace tessavorin::sync_service {

struct ListenerConfig {
  std::string address = "127.0.0.1";  // IPv4 address, "localhost" or "::1"
  std::uint16_t port = 0;             // 0 picks a free port
  std::optional<std::string> certificate_pem;  // HTTPS when set, with key_pem
  std::optional<std::string> key_pem;
  unsigned connection_limit = 1024;
  unsigned per_address_limit = 256;
  unsigned idle_timeout_s = 60;
};

class HttpServer {
 public:
  // Starts listening; the error text says why it could not.
  static base::Expected<std::unique_ptr<HttpServer>, std::string> start(const ListenerConfig& config,
                                                                        HttpHandler& handler,
                                                                        runtime::BlockingPool& pool, bool log_requests);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  bool tls() const { return tls_; }

  struct Context;  // shared with the libmicrohttpd callbacks

 private:
  HttpServer() = default;
  std::unique_ptr<Context> context_;
  MHD_Daemon* daemon_ = nullptr;
  std::uint16_t port_ = 0;
  bool tls_ = false;
};

}  // namespace tessavorin::sync_service
