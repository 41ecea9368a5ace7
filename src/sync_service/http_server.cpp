/*
 * Runs a libmicrohttpd daemon on its own thread and hands a request that early() did not answer to
 * a blocking pool once its body is in. libmicrohttpd calls on_request() several times per request:
 * with the head, with each piece of the body and at the body's end. The connection is then
 * suspended while a pool job runs the handler; the job stores its answer in the request's Exchange
 * and resumes the connection, and the next call sends it. Context is shared by the daemon thread
 * and the jobs, and its job count lets the destructor wait for them.
 */
#include "sync_service/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <microhttpd.h>

namespace tessavorin::sync_service {

// start() fills this in before the daemon runs; after that only `jobs` changes, so the other
// fields are read without the mutex.
struct HttpServer::Context {
  HttpHandler* handler = nullptr;
  runtime::BlockingPool* pool = nullptr;
  bool tls = false;
  bool listener_loopback = false;
  bool log_requests = false;
  std::mutex mutex;
  std::condition_variable idle;
  int jobs = 0;  // guarded by mutex: requests handed to the pool and not yet resumed
};

namespace {

// One request in flight; owned by libmicrohttpd's per-request slot until completion.
struct Exchange {
  HttpRequest request;
  std::string log_label;  // method and path, kept for the log after the request moved on
  // Set when the request is refused or answered early; later pieces of its body are then dropped
  // and it is not dispatched to the pool.
  bool body_refused = false;
  bool dispatched = false;
  std::optional<HttpResponse> answer;  // set before the connection is resumed
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

std::string address_text(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address && address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address && address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  }
  return text;
}

bool is_loopback(const sockaddr* address) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  return false;
}

MHD_Result collect(void* target, MHD_ValueKind, const char* key, const char* value) {
  if (!key) return MHD_YES;
  auto& map = *static_cast<std::map<std::string, std::string>*>(target);
  // emplace does not overwrite, so a repeated argument keeps its first value; one without a value
  // is stored as empty text.
  map.emplace(key, value ? value : "");
  return MHD_YES;
}

MHD_Result collect_header(void* target, MHD_ValueKind, const char* key, const char* value) {
  if (!key) return MHD_YES;
  std::string name(key);
  // Header names are case-insensitive in HTTP, and HttpRequest::header() looks them up in lower
  // case.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  auto& map = *static_cast<std::map<std::string, std::string>*>(target);
  // A repeated header keeps its first value.
  map.emplace(std::move(name), value ? value : "");
  return MHD_YES;
}

MHD_Result send(HttpServer::Context& context, MHD_Connection* connection, Exchange& exchange, const HttpResponse& answer) {
  if (context.log_requests) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               exchange.started);
    // Only the method, path and status: never headers, query values or bodies.
    std::fprintf(stderr, "%s %d %lldms\n", exchange.log_label.c_str(),
                 answer.reset_connection ? 0 : answer.status, static_cast<long long>(elapsed.count()));
  }
  // Returning MHD_NO makes libmicrohttpd close the connection without an answer; the log shows
  // status 0 for it.
  if (answer.reset_connection) return MHD_NO;
  // The body must be copied, because `answer` can be gone before libmicrohttpd has finished
  // sending it.
  MHD_Response* response =
      MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  if (exchange.body_refused) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

// Tells the stages of a request apart by its state: no Exchange yet means the head, upload data
// means a piece of body, and no data means the body has ended or a job's answer is ready.
MHD_Result on_request(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                      const char* upload_data, size_t* upload_data_size, void** slot) {
  auto& context = *static_cast<HttpServer::Context*>(cls);
  auto* exchange = static_cast<Exchange*>(*slot);
  if (!exchange) {
    auto fresh = std::make_unique<Exchange>();
    fresh->request.method = method ? method : "";
    fresh->request.path = url ? url : "";
    fresh->log_label = fresh->request.method + " " + fresh->request.path;
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collect, &fresh->request.query);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, collect_header, &fresh->request.headers);
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    fresh->request.peer_loopback = info && is_loopback(info->client_addr);
    fresh->request.peer_address = info ? address_text(info->client_addr) : "";
    fresh->request.tls = context.tls;
    fresh->request.listener_loopback = context.listener_loopback;
    // From here the slot owns the Exchange, and on_completed() deletes it.
    exchange = fresh.release();
    *slot = exchange;
    if (auto early = context.handler->early(exchange->request)) {
      exchange->body_refused = true;
      return send(context, connection, *exchange, *early);
    }
    return MHD_YES;
  }
  if (*upload_data_size > 0) {
    // Setting the size to 0 tells libmicrohttpd that the piece was consumed; pieces of a refused
    // body are consumed without being kept.
    if (!exchange->body_refused) {
      // Checked before appending, so the buffer never passes the cap: with a cap of 10 and 8 bytes
      // held, 2 more are kept and 3 are refused.
      if (exchange->request.body.size() + *upload_data_size > context.handler->max_body_bytes()) {
        exchange->body_refused = true;
        exchange->request.body.clear();
        exchange->request.body.shrink_to_fit();
        *upload_data_size = 0;
        return send(context, connection, *exchange, context.handler->too_large(exchange->request));
      }
      exchange->request.body.append(upload_data, *upload_data_size);
    }
    *upload_data_size = 0;
    return MHD_YES;
  }
  if (exchange->answer) {
    const HttpResponse answer = std::move(*exchange->answer);
    exchange->answer.reset();
    return send(context, connection, *exchange, answer);
  }
  if (exchange->body_refused || exchange->dispatched) return MHD_YES;
  exchange->dispatched = true;
  // Suspending and counting both come before submit(), since the job may finish before submit()
  // returns. It would otherwise resume a connection not yet suspended, or take the count below
  // zero.
  MHD_suspend_connection(connection);
  {
    std::lock_guard lock(context.mutex);
    ++context.jobs;
  }
  const bool submitted = context.pool->submit([&context, connection, exchange] {
    HttpResponse answer;
    // An exception escaping here would skip the resume and the countdown, on which the client and
    // the destructor wait.
    try {
      answer = context.handler->handle(std::move(exchange->request));
    } catch (...) {
      answer.status = 500;
      answer.body = R"({"code":"NETWORK_ERROR"})";
    }
    // Stored before the resume, because afterwards the daemon thread may send it and delete the
    // Exchange at any time. Past that point the job touches only the context.
    exchange->answer = std::move(answer);
    MHD_resume_connection(connection);
    // Notifying under the lock keeps the destructor from destroying the condition variable while
    // notify_all() is still using it.
    std::lock_guard lock(context.mutex);
    if (--context.jobs == 0) context.idle.notify_all();
  });
  // The job will not run, so its last steps are done here: store an answer, resume, count down.
  if (!submitted) {
    exchange->answer = HttpResponse{503, R"({"code":"STORAGE_BUSY"})", {}, false};
    MHD_resume_connection(connection);
    std::lock_guard lock(context.mutex);
    if (--context.jobs == 0) context.idle.notify_all();
  }
  return MHD_YES;
}

// Called when a request ends, whether it was answered, timed out or was dropped by the client, so
// the Exchange is freed in each case.
void on_completed(void*, MHD_Connection*, void** slot, MHD_RequestTerminationCode) {
  delete static_cast<Exchange*>(*slot);
  *slot = nullptr;
}

void on_log(void*, const char* format, va_list arguments) {
  std::fputs("http: ", stderr);
  std::vfprintf(stderr, format, arguments);
}

}  // namespace

base::Expected<std::unique_ptr<HttpServer>, std::string> HttpServer::start(const ListenerConfig& config,
                                                                           HttpHandler& handler,
                                                                           runtime::BlockingPool& pool,
                                                                           bool log_requests) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  bool loopback = false;
  // inet_pton() takes only numeric addresses: localhost is mapped by hand and any other host name
  // is refused below.
  const std::string address = config.address == "localhost" ? "127.0.0.1" : config.address;
  unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
  if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage); inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(config.port);
    length = sizeof(sockaddr_in);
    loopback = is_loopback(reinterpret_cast<sockaddr*>(v4));
  } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
             inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(config.port);
    length = sizeof(sockaddr_in6);
    loopback = is_loopback(reinterpret_cast<sockaddr*>(v6));
    flags |= MHD_USE_IPv6;
  } else {
    return base::unexpected("not an IP address: " + config.address);
  }
  const bool tls = config.certificate_pem.has_value();
  if (tls) {
    if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) return base::unexpected(std::string("no TLS support"));
    flags |= MHD_USE_TLS;
  }
  std::unique_ptr<HttpServer> server(new HttpServer());
  server->context_ = std::make_unique<Context>();
  server->context_->handler = &handler;
  server->context_->pool = &pool;
  server->context_->tls = tls;
  server->context_->listener_loopback = loopback;
  server->context_->log_requests = log_requests;
  server->tls_ = tls;
  (void)length;

  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_SOCK_ADDR, 0, &storage},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&on_completed), nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(config.connection_limit), nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(config.per_address_limit), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(config.idle_timeout_s), nullptr},
  };
  if (tls) {
    if (!config.key_pem) return base::unexpected(std::string("HTTPS needs a key"));
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(config.certificate_pem->c_str())});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(config.key_pem->c_str())});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  // The port argument is 0 because MHD_OPTION_SOCK_ADDR supplies both address and port.
  server->daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &on_request, server->context_.get(),
                                     MHD_OPTION_EXTERNAL_LOGGER, &on_log, nullptr, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!server->daemon_) {
    return base::unexpected("cannot listen on " + config.address + ":" + std::to_string(config.port));
  }
  // With a configured port of 0 the system picks one, so the real port is read back from the
  // daemon.
  const auto* info = MHD_get_daemon_info(server->daemon_, MHD_DAEMON_INFO_BIND_PORT);
  server->port_ = info ? info->port : config.port;
  return server;
}

HttpServer::~HttpServer() {
  if (!daemon_) return;
  {
    // libmicrohttpd requires suspended connections to be resumed before it is stopped, and a
    // running job still uses the context, so the jobs are waited for first.
    std::unique_lock lock(context_->mutex);
    context_->idle.wait(lock, [this] { return context_->jobs == 0; });
  }
  MHD_stop_daemon(daemon_);
}

}  // namespace tessavorin::sync_service
