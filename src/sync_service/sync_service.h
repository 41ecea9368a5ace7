// The service as the HTTP listeners see it: routing under the public base path, CORS, the
// headers of every answer, and the account, record sync and development endpoints.
//
// Every answer carries "Cache-Control: no-store" and "X-Content-Type-Options: nosniff", HSTS
// on HTTPS listeners that are not loopback, and the CORS headers for allowed origins, errors
// included. Preflights are answered before authentication, content-type checks and rate
// limits. Success is 200 with a JSON object; failures carry the page's error body.
//
// Thread-safe.
#pragma once

#include <memory>
#include <string>

#include "base/expected.h"
#include "sync_service/auth_service.h"
#include "sync_service/cors.h"
#include "sync_service/database.h"
#include "sync_service/fault_rules.h"
#include "sync_service/http_exchange.h"
#include "sync_service/record_sync.h"
#include "sync_service/secrets.h"
#include "sync_service/service_clock.h"
#include "sync_service/service_config.h"

namespace tessavorin::sync_service {

// Bodies above this are refused with 413 without being read.
inline constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

class SyncService final : public HttpHandler {
 public:
  // Opens the database, applies the migrations and loads the server key.
  static base::Expected<std::unique_ptr<SyncService>, std::string> open(const ServiceConfig& config);

  std::size_t max_body_bytes() const override { return kMaxBodyBytes; }
  std::optional<HttpResponse> early(const HttpRequest& head) override;
  HttpResponse handle(HttpRequest request) override;
  HttpResponse too_large(const HttpRequest& head) override;

  // The token the development endpoints require in "X-Tessavorin-Dev-Token"; empty without
  // the development switch.
  const std::string& development_token() const { return development_token_; }
  AuthService& auth() { return *auth_; }
  Database& database() { return *database_; }

 public:
  struct Route;

 private:
  SyncService(const ServiceConfig& config, std::unique_ptr<Database> database, std::string code_key);

  const Route* find_route(const HttpRequest& request, std::string& relative) const;
  bool development_allowed(const HttpRequest& request) const;
  ApiResult<nlohmann::json> dispatch(const Route& route, const HttpRequest& request);
  ApiResult<nlohmann::json> development(const std::string& path, const HttpRequest& request);
  HttpResponse finish(const HttpRequest& request, HttpResponse response) const;
  HttpResponse answer(const HttpRequest& request, const ApiResult<nlohmann::json>& result) const;

  const ServiceConfig config_;
  std::unique_ptr<Database> database_;
  ServiceClock clock_;
  PasswordHasher hasher_;  // after config_: its cost comes from the configuration
  std::unique_ptr<AuthService> auth_;
  std::unique_ptr<RecordSync> records_;
  CorsPolicy cors_;
  FaultRules faults_;  // development only: empty unless the development endpoints add rules
  std::string development_token_;
};

// The pool of the configured backend.
std::unique_ptr<Database> open_database(const ServiceConfig& config);

}  // namespace tessavorin::sync_service
