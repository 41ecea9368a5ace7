/*
 * Turns HTTP requests into calls on the account, record sync and development code, and their
 * results into JSON answers. A request's head goes through early, which may settle it at once;
 * otherwise handle looks the route up again, applies configured faults and dispatches. Results
 * travel as ApiResult until answer gives them a status and body, and finish adds the common
 * headers to whatever leaves. Opening runs in a fixed order: migrate, load the server key, then
 * construct the service around both.
 */
#include "sync_service/sync_service.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <thread>

#include "json/read.h"
#include "sync_service/postgres_database.h"
#include "sync_service/request_body.h"
#include "sync_service/schema.h"
#include "sync_service/sqlite_database.h"

namespace tessavorin::sync_service {

// One endpoint: its path below the public base path, its single method and who may call it.
struct SyncService::Route {
  const char* path;
  const char* method;
  enum class Access { Public, Session, Development } access;
};

namespace {

// Compares without regard to case and accepts parameters. "application/json; charset=utf-8" passes
// because a ";" follows the type, while "application/jsonp" fails on the "p". A missing header
// fails too.
bool is_json_content_type(const std::string* value) {
  if (!value) return false;
  std::string lower(*value);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::string_view kJson = "application/json";
  if (!lower.starts_with(kJson)) return false;
  return lower.size() == kJson.size() || lower[kJson.size()] == ';' || lower[kJson.size()] == ' ';
}

HttpResponse json_response(int status, const nlohmann::json& body) {
  HttpResponse response;
  response.status = status;
  // Invalid UTF-8 in a string is replaced; the default handler would throw while the answer is
  // being built.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

}  // namespace

namespace {
constexpr auto kPublic = SyncService::Route::Access::Public;
}

std::unique_ptr<Database> open_database(const ServiceConfig& config) {
  if (config.engine == Engine::Postgres) {
    return std::make_unique<Database>(Engine::Postgres, postgres_connections(config.database));
  }
  return std::make_unique<Database>(Engine::Sqlite, sqlite_connections(config.database));
}

base::Expected<std::unique_ptr<SyncService>, std::string> SyncService::open(const ServiceConfig& config) {
  auto database = open_database(config);
  // Used only to pass a time to the migration; the service runs on its own clock_ member.
  ServiceClock clock;
  {
    // The block returns the lease before load_code_key is handed the same database.
    auto lease = database->acquire();
    if (!lease) return base::unexpected("cannot open the database: " + lease.error().message);
    if (auto migrated = migrate(**lease, clock.now_ms()); !migrated) {
      return base::unexpected("cannot migrate the database: " + migrated.error().message);
    }
  }
  auto key = load_code_key(*database);
  if (!key) return base::unexpected("cannot load the server key: " + key.error().message);
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<SyncService>(new SyncService(config, std::move(database), std::move(*key)));
}

// The two services are built in the body because their arguments, among them the database, clock
// and hasher, must exist first. Rate limits come from the configuration, while the remaining
// limits keep their AuthLimits defaults.
SyncService::SyncService(const ServiceConfig& config, std::unique_ptr<Database> database, std::string code_key)
    : config_(config),
      database_(std::move(database)),
      hasher_(config.fast_password_hashing ? PasswordHasher::Cost::Minimal : PasswordHasher::Cost::Interactive),
      cors_(config.web_origins, config.development) {
  AuthLimits limits;
  limits.rate_limits = config.rate_limits;
  auth_ = std::make_unique<AuthService>(*database_, clock_, hasher_, std::move(code_key), limits);
  records_ = std::make_unique<RecordSync>(*database_, clock_);
  if (config.development) development_token_ = random_token();
}

// Finds the endpoint for a path and leaves the path without its base in `relative`. With base
// "/sync", "/sync/v1/auth/login" yields "/v1/auth/login", but "/syncer/v1" is rejected because
// "e", not "/", follows the base. The method is not compared here, so that early can answer 405.
// The returned pointer refers to a static table and stays valid.
const SyncService::Route* SyncService::find_route(const HttpRequest& request, std::string& relative) const {
  static constexpr std::array<Route, 22> kRoutes = {{
      {"/v1/auth/capabilities", "GET", kPublic},
      {"/v2/sync/capabilities", "GET", kPublic},
      {"/v1/sync/push", "POST", Route::Access::Session},
      {"/v2/sync/push", "POST", Route::Access::Session},
      {"/v1/sync/pull", "GET", Route::Access::Session},
      {"/v2/sync/pull", "GET", Route::Access::Session},
      {"/v1/auth/email-code", "POST", kPublic},
      {"/v1/auth/register", "POST", kPublic},
      {"/v1/auth/login", "POST", kPublic},
      {"/v1/auth/password/reset", "POST", kPublic},
      {"/v1/auth/renew", "POST", Route::Access::Session},
      {"/v1/auth/sessions", "GET", Route::Access::Session},
      {"/v1/auth/sessions/revoke", "POST", Route::Access::Session},
      {"/v1/auth/sessions/revoke-others", "POST", Route::Access::Session},
      {"/v1/auth/password/change", "POST", Route::Access::Session},
      {"/v1/auth/logout", "POST", Route::Access::Session},
      {"/v1/dev/reset", "POST", Route::Access::Development},
      {"/v1/dev/clock", "POST", Route::Access::Development},
      {"/v1/dev/mail", "GET", Route::Access::Development},
      {"/v1/dev/invitations", "POST", Route::Access::Development},
      {"/v1/dev/faults", "POST", Route::Access::Development},
      {"/v1/dev/faults/clear", "POST", Route::Access::Development},
  }};
  const std::string& base = config_.base_path;
  if (!request.path.starts_with(base) || request.path.size() <= base.size() || request.path[base.size()] != '/') {
    return nullptr;
  }
  relative = request.path.substr(base.size());
  for (const auto& route : kRoutes) {
    if (relative != route.path) continue;
    // A refused development call looks like an unknown path: both callers turn nullptr into 404.
    if (route.access == Route::Access::Development && !development_allowed(request)) return nullptr;
    return &route;
  }
  return nullptr;
}

// Needs the switch, a loopback peer and the matching token. The switch is tested first, so the
// empty token of a service without it is never compared.
bool SyncService::development_allowed(const HttpRequest& request) const {
  if (!config_.development || !request.peer_loopback) return false;
  const auto* token = request.header("x-tessavorin-dev-token");
  return token && same_secret(*token, development_token_);
}

// Judges a request by its head alone; nullopt means nothing there rules it out. The order decides
// which error a client sees: path, method, declared length, then content type.
std::optional<HttpResponse> SyncService::early(const HttpRequest& head) {
  if (head.method == "OPTIONS") {
    const auto* origin = head.header("origin");
    // Without an allowed origin the preflight is refused. The route is not looked up, so an
    // allowed origin gets 204 for any path.
    if (!origin || !cors_.allows(*origin)) return finish(head, json_response(403, {{"code", "FORBIDDEN"}}));
    HttpResponse preflight;
    preflight.status = 204;
    preflight.set_header("Access-Control-Allow-Methods", "GET, POST");
    preflight.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
    preflight.set_header("Access-Control-Max-Age", "600");
    return finish(head, std::move(preflight));
  }
  std::string relative;
  const Route* route = find_route(head, relative);
  if (!route) return answer(head, fail(404, "INVALID_INPUT", "path"));
  if (head.method != route->method) {
    auto refused = answer(head, fail(405, "INVALID_INPUT", "method"));
    // Each path in the table has one method, so Allow names just that one.
    refused.set_header("Allow", route->method);
    return refused;
  }
  if (const auto* length = head.header("content-length")) {
    std::size_t bytes = 0;
    const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), bytes);
    // 8388608 bytes pass and 8388609 do not. A number too large for size_t, or a value that does
    // not begin with a digit, also ends as 413.
    if (error != std::errc() || bytes > kMaxBodyBytes) return too_large(head);
  }
  // Applies to every POST route, including those whose body carries little, such as logout.
  if (head.method == "POST" && !is_json_content_type(head.header("content-type"))) {
    return answer(head, fail(415, "INVALID_INPUT", "contentType"));
  }
  return std::nullopt;
}

HttpResponse SyncService::too_large(const HttpRequest& head) { return answer(head, fail(413, "INVALID_INPUT", "body")); }

// Faults can strike at two points. One taken before dispatch can replace the answer while the
// operation never runs; one taken after it acts once the operation has finished, so a client may
// see a failure for work already done.
HttpResponse SyncService::handle(HttpRequest request) {
  std::string relative;
  const Route* route = find_route(request, relative);
  if (!route) return answer(request, fail(404, "INVALID_INPUT", "path"));
  // Development routes skip the fault rules, so a rule cannot block the call that clears it.
  if (route->access == Route::Access::Development) return answer(request, dispatch(*route, request));

  const std::string location = config_.public_base + relative;
  if (auto fault = faults_.take(request.method, relative, false)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault_delay_ms(*fault)));
    // A fault without an answer of its own has only delayed the request, which then goes on to
    // dispatch.
    if (auto spoiled = fault_answer(*fault, location)) return finish(request, std::move(*spoiled));
  }
  auto result = dispatch(*route, request);
  if (auto fault = faults_.take(request.method, relative, true)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault_delay_ms(*fault)));
    if (auto spoiled = fault_answer(*fault, location)) return finish(request, std::move(*spoiled));
    // Only successful replies are altered; an error from dispatch is sent as it is.
    if (result) {
      nlohmann::json reply = std::move(*result);
      const auto cursor = request.query.find("cursor");
      // A missing or unreadable cursor counts as 0.
      spoil(*fault, cursor == request.query.end() ? 0 : read_cursor(cursor->second).value_or(0), reply);
      return answer(request, reply);
    }
  }
  return answer(request, result);
}

// Runs the endpoint behind a route already found. Public routes get the peer address along with
// the body; session routes must first authenticate, and an error there ends the request before any
// endpoint code runs.
ApiResult<nlohmann::json> SyncService::dispatch(const Route& route, const HttpRequest& request) {
  const std::string_view path = route.path;
  if (route.access == Route::Access::Development) return development(route.path, request);
  if (route.access == Route::Access::Public) {
    const std::string address = request.peer_address;
    if (path == "/v1/auth/capabilities") return AuthService::capabilities();
    if (path == "/v2/sync/capabilities") return RecordSync::capabilities();
    if (path == "/v1/auth/email-code") return auth_->request_email_code(request.body, address);
    if (path == "/v1/auth/register") return auth_->register_account(request.body, address);
    if (path == "/v1/auth/login") return auth_->login(request.body, address);
    // The remaining public route is the password reset. A new public route needs its own branch
    // above, or it would end up here.
    return auth_->reset_password(request.body, address);
  }
  auto caller = auth_->authenticate(request.header("authorization"));
  if (!caller) return base::unexpected(caller.error());
  // The third character of the path is the protocol version: in "/v2/sync/push" it is '2', and '2'
  // - '0' gives 2.
  if (path == "/v1/sync/push" || path == "/v2/sync/push") return records_->push(*caller, path[2] - '0', request.body);
  if (path == "/v1/sync/pull" || path == "/v2/sync/pull") return records_->pull(*caller, path[2] - '0', request.query);
  if (path == "/v1/auth/renew") return auth_->renew(*caller, request.body);
  if (path == "/v1/auth/sessions") return auth_->sessions(*caller);
  if (path == "/v1/auth/sessions/revoke") return auth_->revoke(*caller, request.body);
  if (path == "/v1/auth/sessions/revoke-others") return auth_->revoke_others(*caller, request.body);
  if (path == "/v1/auth/password/change") return auth_->change_password(*caller, request.body);
  // Logout is the session route left over; a new one must be matched before this line.
  return auth_->logout(*caller, request.body);
}

// Serves the development routes, for which find_route has already checked access. Storage errors
// are reduced to the general storage failure.
ApiResult<nlohmann::json> SyncService::development(const std::string& path, const HttpRequest& request) {
  if (path == "/v1/dev/reset") {
    auto lease = database_->acquire();
    if (!lease) return storage_failure();
    // Clock and faults are reset only after the data is gone, so a storage failure leaves both as
    // they were.
    if (auto cleared = clear_all_data(**lease); !cleared) return storage_failure();
    clock_.reset();
    faults_.clear();
    return nlohmann::json{{"reset", true}};
  }
  if (path == "/v1/dev/clock") {
    auto body = read_object(request.body, {"nowMs", "advanceMs", "system"});
    if (!body) return base::unexpected(body.error());
    // The first usable member wins: nowMs, then advanceMs, then system. With the clock at 1000, an
    // advanceMs of 500 sets it to 1500, and a negative value moves it back. A nowMs that is not an
    // integer is passed over, and system counts only when it is literally true.
    if (const auto* now = json::find_member(*body, "nowMs"); now && now->is_number_integer()) {
      clock_.set_now(now->get<std::int64_t>());
    } else if (const auto* advance = json::find_member(*body, "advanceMs"); advance && advance->is_number_integer()) {
      clock_.set_now(clock_.now_ms() + advance->get<std::int64_t>());
    } else if (const auto* system = json::find_member(*body, "system"); system && *system == true) {
      clock_.reset();
    } else {
      return invalid_input("body");
    }
    return nlohmann::json{{"nowMs", clock_.now_ms()}};
  }
  if (path == "/v1/dev/mail") {
    const auto to = request.query.find("to");
    if (to == request.query.end()) return invalid_input("to");
    // The queried address goes through normalization before it is compared with the stored
    // recipients.
    auto email = normalized_email(to->second, "to");
    if (!email) return base::unexpected(email.error());
    auto lease = database_->acquire();
    if (!lease) return storage_failure();
    // Ordering by id as well keeps messages with equal times in a stable order.
    auto rows = (*lease)->query(
        "SELECT id, recipient, subject, body, created_at FROM mail_outbox WHERE recipient = ? ORDER BY created_at, id",
        {*email});
    if (!rows) return storage_failure();
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& row : *rows) {
      messages.push_back({{"id", row.text(0)},
                          {"to", row.text(1)},
                          {"subject", row.text(2)},
                          {"body", row.text(3)},
                          {"createdAt", format_instant(row.integer(4))}});
    }
    return nlohmann::json{{"messages", std::move(messages)}};
  }
  if (path == "/v1/dev/faults") {
    auto body = read_object(request.body, {"method", "path", "when", "count", "fault"});
    if (!body) return base::unexpected(body.error());
    auto rule = read_fault_rule(*body);
    if (!rule) return base::unexpected(rule.error());
    faults_.add(std::move(*rule));
    return nlohmann::json{{"added", true}};
  }
  if (path == "/v1/dev/faults/clear") {
    faults_.clear();
    return nlohmann::json{{"cleared", true}};
  }
  // Only the invitations route reaches this point; a new development route must return before it.
  auto code = auth_->create_invitation();
  if (!code) return base::unexpected(code.error());
  return nlohmann::json{{"invitationCode", *code}};
}

// Maps a result to its status and body: 200 for a value, the error's own status otherwise.
// Retry-After appears only when the error carries a wait in seconds.
HttpResponse SyncService::answer(const HttpRequest& request, const ApiResult<nlohmann::json>& result) const {
  if (result) return finish(request, json_response(200, *result));
  const ApiError& error = result.error();
  HttpResponse response = json_response(error.status, error_body(error));
  if (error.retry_after_s) response.set_header("Retry-After", std::to_string(*error.retry_after_s));
  return finish(request, std::move(response));
}

// The last step for every response built here, preflights and injected faults included. A response
// that bypassed it would lack the CORS headers, and a browser would hide it from the calling page.
HttpResponse SyncService::finish(const HttpRequest& request, HttpResponse response) const {
  // A preflight has no body and so gets no content type.
  if (!response.body.empty()) response.set_header("Content-Type", "application/json; charset=utf-8");
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  if (request.tls && !request.listener_loopback) {
    response.set_header("Strict-Transport-Security", "max-age=31536000");
  }
  if (const auto* origin = request.header("origin"); origin && cors_.allows(*origin)) {
    // Echoes the request's own origin, since the header can name only one.
    response.set_header("Access-Control-Allow-Origin", *origin);
    response.set_header("Access-Control-Expose-Headers", "Retry-After");
  }
  // Sent even when no origin matched, because the headers above depend on the request's Origin.
  response.set_header("Vary", "Origin");
  return response;
}

}  // namespace tessavorin::sync_service
