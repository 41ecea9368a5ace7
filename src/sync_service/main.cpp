// tessavorin-sync: the sync service of Tessavorin's accounts and record sync.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/blocking_pool.h"
#include "sync_service/http_server.h"
#include "sync_service/schema.h"
#include "sync_service/service_config.h"
#include "sync_service/sync_service.h"

namespace {

using namespace tessavorin::sync_service;

// Threads that handle requests; database transactions and password hashes run on them.
constexpr std::size_t kRequestThreads = 32;

// SIGINT and SIGTERM must already be blocked in every thread when this runs: sigwait takes a
// pending signal from the blocked set, and an unblocked one would end the process instead of
// returning here.
int wait_for_stop_signal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  int received = 0;
  sigwait(&signals, &received);
  return received;
}

int serve(const ServiceConfig& config) {
  // Listener and pool threads inherit the blocked signals; only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a socket whose peer has gone raises SIGPIPE, which ends the process by default;
  // ignored, the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  auto service = SyncService::open(config);
  if (!service) {
    std::fprintf(stderr, "tessavorin-sync: %s\n", service.error().c_str());
    return 1;
  }
  tessavorin::runtime::BlockingPool pool(kRequestThreads);
  // Declared after the service and the pool, so each return below destroys the listeners first,
  // while what their requests use is still alive.
  std::vector<std::unique_ptr<HttpServer>> servers;
  // An unset listener becomes a null pointer and is skipped.
  for (const auto* listener : {config.http ? &*config.http : nullptr, config.https ? &*config.https : nullptr}) {
    if (!listener) continue;
    auto server = HttpServer::start(*listener, **service, pool, config.log_requests);
    if (!server) {
      std::fprintf(stderr, "tessavorin-sync: %s\n", server.error().c_str());
      return 1;
    }
    // The port comes from the server, so a configured 0 shows the port picked.
    std::printf("listening %s %s:%u\n", (*server)->tls() ? "https" : "http", listener->address.c_str(),
                static_cast<unsigned>((*server)->port()));
    servers.push_back(std::move(*server));
  }
  std::printf("public base %s\n", config.public_base.c_str());
  if (config.development) std::printf("development token %s\n", (*service)->development_token().c_str());
  // Stdout is block-buffered when it is a pipe or a file, and the wait below has no time limit;
  // without the flush a reader would not see these lines.
  std::fflush(stdout);
  wait_for_stop_signal();
  servers.clear();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto config = read_service_config(std::vector<std::string>(argv + 1, argv + argc));
  if (!config) {
    std::fprintf(stderr, "tessavorin-sync: %s\n", config.error().c_str());
    // Exit status 2 means a refused configuration, 1 a failure after it was read.
    return 2;
  }
  switch (config->command) {
    case ServiceConfig::Command::Serve:
      return serve(*config);
    case ServiceConfig::Command::Migrate:
    case ServiceConfig::Command::Invite: {
      auto service = SyncService::open(*config);
      if (!service) {
        std::fprintf(stderr, "tessavorin-sync: %s\n", service.error().c_str());
        return 1;
      }
      // Migrate has no step beyond opening the service.
      if (config->command == ServiceConfig::Command::Migrate) return 0;
      auto code = (*service)->auth().create_invitation();
      if (!code) {
        std::fprintf(stderr, "tessavorin-sync: cannot store the invitation (%s)\n", code.error().code.c_str());
        return 1;
      }
      std::printf("%s\n", code->c_str());
      return 0;
    }
  }
  return 2;
}
