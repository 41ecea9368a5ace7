// The running service over HTTPS on loopback, each client on its own kept-alive connection:
// - "auth": sign-in and renewal throughput and latency percentiles at 1, 50 and 200 concurrent
//   clients;
// - "sync": devices (two per account) that push rounds of 50 one-kilobyte records and pull,
//   first at the page's cadence (one push and one pull per device every 15 seconds), then back
//   to back for the throughput, at 1, 50 and 200 devices.
// Arguments choose the parts (default both). Run through bench/run-sync.sh, which supplies the
// backend and certificates in the environment of the service's flow tests.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/blocking_pool.h"
#include "sync_service/http_server.h"
#include "sync_service/secrets.h"
#include "sync_service/service_config.h"
#include "sync_service/sync_service.h"

namespace {

using namespace tessavorin::sync_service;
using Clock = std::chrono::steady_clock;

// Enough for the largest runs: 200 sign-in clients can each have an account, and 200 devices at
// two per account use 100.
constexpr int kAccounts = 200;
// The default window for starting rounds. A round already under way when it closes still finishes,
// so a run can last longer.
constexpr auto kRunTime = std::chrono::seconds(4);
constexpr const char* kPassword = "benchmark password 1";

// Ends the process with status 1 when the variable is missing, so callers use the result without a
// check. A variable that is set but empty comes back as an empty string.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) {
    std::fprintf(stderr, "%s is not set: run through bench/run-sync.sh\n", name);
    std::exit(1);
  }
  return value;
}

// libcurl may call this several times for one reply, so the pieces are appended. It must return
// the full byte count, as any other number makes libcurl fail the transfer.
size_t keep_body(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct Client {
  // One handle serves all requests of a client, which lets libcurl reuse the open connection. A
  // handle must not be used by two threads at once, so each thread makes its own Client.
  CURL* curl = curl_easy_init();
  std::string body;
  // A member because libcurl keeps the pointer and not a copy: the list must live through the
  // transfer. It is freed by the next request or by the destructor.
  curl_slist* headers = nullptr;
  ~Client() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
  }
  // Returns the HTTP status, or 0 when the transfer itself failed, so a caller's test against 200
  // covers both cases. The reply stays in body until the next request clears it.
  long get(const std::string& url, const std::string& token) {
    body.clear();
    curl_slist_free_all(headers);
    headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, env("TESSAVORIN_SYNC_TEST_CA").c_str());
    // Needed on a reused handle: after a post it would otherwise still be set to send a POST.
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a process with
    // many client threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }
  long post(const std::string& url, const std::string& payload, const std::string& token) {
    body.clear();
    curl_slist_free_all(headers);
    headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty token means no Authorization header at all, which is how the sign-in requests are
    // sent.
    if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, env("TESSAVORIN_SYNC_TEST_CA").c_str());
    // This option also turns the request into a POST. libcurl does not copy the payload, so the
    // caller's string must stay alive until the transfer ends, and it takes the length up to the
    // first null byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);  // queued sign-ins wait for a hashing slot
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }
};

// Seeding and sign-in both build addresses here, so an index must stay in 0 to kAccounts - 1 to
// name an account that exists.
std::string email_of(int index) { return "bench" + std::to_string(index) + "@example.com"; }

struct Outcome {
  double per_second = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  long failures = 0;
};

// Runs `clients` threads for `run_time`; each calls `operation(client, thread, round)`.
template <class Operation>
Outcome measure(int clients, Operation operation, Clock::duration run_time = kRunTime) {
  // One list per thread, so samples are added without a lock. The outer vector gets its full size
  // before the threads start and is not resized after.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<long> failures{0};
  const auto start = Clock::now();
  const auto end = start + run_time;
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t) {
    // The thread's number is captured by value because the loop changes it; the rest is captured
    // by reference and stays valid because the threads are joined before the function returns.
    threads.emplace_back([&, t] {
      Client client;
      for (int round = 0; Clock::now() < end; ++round) {
        const auto before = Clock::now();
        // A failed round is counted here and its time is still recorded below, so failures are
        // part of the rate and the percentiles.
        if (!operation(client, t, round)) ++failures;
        latencies[static_cast<std::size_t>(t)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The real elapsed time up to the last thread's end, not run_time: if the last round of a 4 s
  // run ends at 4.5 s, the rate is divided by 4.5.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  Outcome outcome;
  outcome.failures = failures;
  // Without samples there is no element to pick below; the rate and the percentiles stay 0.
  if (all.empty()) return outcome;
  outcome.per_second = static_cast<double>(all.size()) / seconds;
  // Percentiles are picked by index from the sorted list, without interpolation: 200 samples give
  // elements 100 and 198, and a single sample serves as both.
  outcome.p50_ms = all[all.size() / 2];
  outcome.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return outcome;
}

}  // namespace

// Sessions straight into the database: one per device, devices 2k and 2k + 1 on account k.
std::vector<std::string> device_tokens(Database& database, const std::vector<std::string>& accounts, int devices) {
  std::vector<std::string> tokens;
  // All sessions go in under one transaction instead of one commit per device.
  auto made = with_transaction<bool>(database, [&](Connection& c) -> DbResult<bool> {
    for (int d = 0; d < devices; ++d) {
      // The clear token goes only into the returned list, for the client to send; the row gets its
      // digest.
      const std::string token = random_token();
      auto inserted = c.query(
          "INSERT INTO sessions (id, account_id, token_hash, created_at, last_seen_at, expires_at, expires_cap) "
          "VALUES (?, ?, ?, 0, 0, 9000000000000, 9000000000000)",
          {random_uuid(), accounts[static_cast<std::size_t>(d / 2) % accounts.size()], token_digest(token)});
      if (!inserted) return tessavorin::base::unexpected(inserted.error());
      // Appended in device order, so callers find the token of device d at index d.
      tokens.push_back(token);
    }
    return true;
  });
  if (!made) std::fprintf(stderr, "sessions failed: %s\n", made.error().message.c_str());
  return tokens;
}

// One device's state: its next record numbers and the versions it knows.
struct Device {
  std::string cursor = "0";
  // Maps a record id to its last version seen in a push or pull reply.
  std::map<std::string, long long> known;
  int next = 0;
};

// A task every device accepts, about a kilobyte of canonical JSON with its body.
nlohmann::json kilobyte_record(const std::string& id) {
  // Built once and shared by all device threads; C++ makes the first initialization of a local
  // static thread-safe.
  static const std::string body(600, 'x');
  return {{"schemaVersion", 1}, {"id", id}, {"kind", "task"}, {"title", "bench"}, {"body", body}, {"status", "active"},
          {"priority", "normal"}, {"tags", nlohmann::json::array()}, {"links", nlohmann::json::array()},
          {"schedule", {{"kind", "none"}}}, {"recurrence", nullptr}, {"location", ""},
          {"google", {{"enabled", false}, {"includeBody", false}, {"includeLocation", false}}},
          {"reminderMinutes", nullptr}, {"reminderChannel", "local"}, {"deletedAt", nullptr},
          {"createdAt", "2026-12-01T08:00:00.000Z"}, {"updatedAt", "2026-12-01T08:00:00.000Z"}};
}

std::string push_round(Device& device, int index) {
  nlohmann::json mutations = nlohmann::json::array();
  // Two rounds of 50 go through a device's 100 ids, so the third round is the first to send an id
  // again.
  for (int i = 0; i < 50; ++i) {
    char id[40];
    // Each device edits its own 100 records in turn, so records are created and then updated.
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", index, (device.next++) % 100);
    const std::string record_id = id;
    // The lookup of the base version adds an entry of 0 for a record this device has not seen;
    // later pushes send the version learned from replies.
    mutations.push_back({{"mutationId", random_uuid()},
                         {"recordId", record_id},
                         {"baseVersion", device.known[record_id]},
                         {"operation", "upsert"},
                         {"content", kilobyte_record(record_id)}});
  }
  return nlohmann::json{{"protocolVersion", 2}, {"deviceId", random_uuid()}, {"mutations", mutations}}.dump();
}

// One full exchange: a push, then pulls until the service has no more. Versions from both go into
// the device, since the next push of the same record sends them as its base. Any status other than
// 200 ends the exchange as failed.
bool push_and_pull(Client& client, const std::string& base, const std::string& token, Device& device, int index) {
  if (client.post(base + "/v2/sync/push", push_round(device, index), token) != 200) return false;
  for (const auto& result : nlohmann::json::parse(client.body)["results"]) {
    if (result.contains("record")) {
      device.known[result["record"]["content"]["id"]] = result["record"]["version"];
    }
  }
  // Reads at most 50 pages of up to 200 records, 10,000 in all. Reaching the bound is not a
  // failure: the cursor is kept, so the next exchange goes on from there.
  for (int page = 0; page < 50; ++page) {
    if (client.get(base + "/v2/sync/pull?cursor=" + device.cursor + "&limit=200", token) != 200) return false;
    const auto reply = nlohmann::json::parse(client.body);
    for (const auto& record : reply["records"]) device.known[record["content"]["id"]] = record["version"];
    device.cursor = reply["nextCursor"];
    if (reply["hasMore"] == false) break;
  }
  return true;
}

void run_sync(SyncService& service, const std::string& base, const std::string& backend,
              const std::vector<std::string>& accounts) {
  std::printf("%-10s %-8s %7s %12s %9s %9s %8s\n", "backend", "mode", "devices", "records/s", "p50 ms", "p99 ms",
              "failed");
  for (const int devices : {1, 50, 200}) {
    const auto tokens = device_tokens(service.database(), accounts, devices);
    // Each thread touches only the element of its own device, so no lock is needed. The state
    // carries over through the three phases below, which never overlap because each joins its
    // threads first.
    std::vector<Device> state(static_cast<std::size_t>(devices));
    // The page's cadence: every device once per 15 s, starting spread over the first 15 s.
    constexpr auto kCadence = std::chrono::seconds(15);
    const auto paced = measure(
        devices,
        [&](Client& client, int d, int round) {
          const auto due = Clock::now();
          // The wait is in whole seconds, as the division is on integers: of 50 devices, number 10
          // waits 150 / 50 = 3 s and number 12 waits 180 / 50, also 3 s.
          if (round == 0) std::this_thread::sleep_for(kCadence * d / devices);
          const bool ok = push_and_pull(client, base, tokens[static_cast<std::size_t>(d)], state[static_cast<std::size_t>(d)], d);
          std::this_thread::sleep_until(due + kCadence);
          return ok;
        },
        std::chrono::seconds(30));
    // The latencies of the paced run include the waits; measure the exchanges themselves.
    (void)paced;
    // A second pass in which each device makes just one exchange, again with spread starts.
    std::vector<double> exchange;
    std::mutex exchange_mutex;
    std::atomic<long> failures{0};
    {
      std::vector<std::thread> threads;
      for (int d = 0; d < devices; ++d) {
        threads.emplace_back([&, d] {
          Client client;
          std::this_thread::sleep_for(kCadence * d / devices);
          // Read after the wait for the device's turn, so the spread of the starts is not part of
          // the sample.
          const auto before = Clock::now();
          if (!push_and_pull(client, base, tokens[static_cast<std::size_t>(d)], state[static_cast<std::size_t>(d)], d)) {
            ++failures;
          }
          std::lock_guard lock(exchange_mutex);
          exchange.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        });
      }
      for (auto& thread : threads) thread.join();
    }
    std::sort(exchange.begin(), exchange.end());
    // There is one sample per device, failed or not, so the list is never empty. For 50 devices
    // the two figures are elements 25 and 49. The failures of both passes are added up.
    std::printf("%-10s %-8s %7d %12s %9.2f %9.2f %8ld\n", backend.c_str(), "cadence", devices, "",
                exchange[exchange.size() / 2], exchange[std::min(exchange.size() - 1, exchange.size() * 99 / 100)],
                failures.load() + paced.failures);
    // Uses the default run time and no waits: each device starts its next exchange as soon as the
    // last one ends.
    const auto flat_out = measure(devices, [&](Client& client, int d, int) {
      return push_and_pull(client, base, tokens[static_cast<std::size_t>(d)], state[static_cast<std::size_t>(d)], d);
    });
    // Each round pushes 50 records, so 40 rounds per second print as 2000 records/s. Pulled
    // records are not counted.
    std::printf("%-10s %-8s %7d %12.1f %9.2f %9.2f %8ld\n", backend.c_str(), "flat-out", devices,
                flat_out.per_second * 50, flat_out.p50_ms, flat_out.p99_ms, flat_out.failures);
  }
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  const std::vector<std::string> parts(argv + 1, argv + argc);
  const auto wanted = [&](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  // Called before any thread starts, since libcurl's global setup is not thread-safe in all
  // builds.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string database = env("TESSAVORIN_SYNC_TEST_DATABASE");
  const std::string backend = database.starts_with("postgresql:") ? "postgresql" : "sqlite";
  // Port 0 lets the system pick a free port, which is read back from the running server to build
  // the base address.
  auto config = read_service_config({"serve", "--database", database, "--https", "127.0.0.1:0", "--certificate",
                                     env("TESSAVORIN_SYNC_TEST_CERT"), "--key", env("TESSAVORIN_SYNC_TEST_KEY"),
                                     "--development", "--no-rate-limits", "--quiet"});
  if (!config) return std::fprintf(stderr, "%s\n", config.error().c_str()), 1;
  // All clients come from one loopback address, up to 200 at a time, so the limit per address is
  // set well above that.
  config->https->per_address_limit = 1000;
  auto service = SyncService::open(*config);
  if (!service) return std::fprintf(stderr, "%s\n", service.error().c_str()), 1;
  tessavorin::runtime::BlockingPool pool(64);
  auto server = HttpServer::start(*config->https, **service, pool, false);
  if (!server) return std::fprintf(stderr, "%s\n", server.error().c_str()), 1;
  const std::string base = "https://localhost:" + std::to_string((*server)->port());

  // Accounts straight into the database, all with one hash: the benchmark measures sign-in.
  PasswordHasher hasher;
  const std::string hash = *hasher.hash(kPassword);
  std::vector<std::string> accounts;
  // Account i gets the address email_of(i), and its id lands at index i of the list that run_sync
  // hands out to devices.
  auto seeded = with_transaction<bool>((*service)->database(), [&](Connection& c) -> DbResult<bool> {
    for (int i = 0; i < kAccounts; ++i) {
      accounts.push_back(random_uuid());
      auto inserted = c.query("INSERT INTO accounts (id, email, password_hash, created_at) VALUES (?, ?, ?, 0)",
                              {accounts.back(), email_of(i), hash});
      if (!inserted) return tessavorin::base::unexpected(inserted.error());
    }
    return true;
  });
  if (!seeded) return std::fprintf(stderr, "seeding failed: %s\n", seeded.error().message.c_str()), 1;

  if (wanted("sync")) run_sync(**service, base, backend, accounts);
  if (!wanted("auth")) return 0;
  // hardware_concurrency may return 0 when the count is unknown; at least 1 keeps the division by
  // the hashing count valid.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned hashing = std::min<unsigned>(cores, PasswordHasher::kMaxConcurrentHashes);
  std::printf("%-10s %-6s %7s %10s %14s %9s %9s %8s\n", "backend", "op", "clients", "req/s", "req/s/hasher",
              "p50 ms", "p99 ms", "failed");
  for (const int clients : {1, 50, 200}) {
    const auto login = measure(clients, [&](Client& client, int thread, int round) {
      // The factor spreads the threads over the accounts: thread 1 starts at 7919 % 200 = 119,
      // thread 2 at 38. As 7919 and 200 share no divisor, 200 threads start on 200 different
      // accounts, and each moves on by one per round.
      const nlohmann::json body = {{"email", email_of((thread * 7919 + round) % kAccounts)}, {"password", kPassword}};
      return client.post(base + "/v1/auth/login", body.dump(), "") == 200;
    });
    std::printf("%-10s %-6s %7d %10.1f %14.1f %9.2f %9.2f %8ld\n", backend.c_str(), "login", clients, login.per_second,
                login.per_second / hashing, login.p50_ms, login.p99_ms, login.failures);
    std::vector<std::string> tokens(static_cast<std::size_t>(clients));
    // These sign-ins run one after another outside the measured time. One that fails leaves its
    // token empty, and the renewals of that client then go out without the header.
    for (int t = 0; t < clients; ++t) {
      Client client;
      const nlohmann::json body = {{"email", email_of(t % kAccounts)}, {"password", kPassword}};
      if (client.post(base + "/v1/auth/login", body.dump(), "") == 200) {
        tokens[static_cast<std::size_t>(t)] = nlohmann::json::parse(client.body).value("token", "");
      }
    }
    // Each client sends its own sign-in token in all its rounds, so the loop holds renewals and no
    // password hashing by a sign-in.
    const auto renew = measure(clients, [&](Client& client, int thread, int) {
      return client.post(base + "/v1/auth/renew", "{}", tokens[static_cast<std::size_t>(thread)]) == 200;
    });
    std::printf("%-10s %-6s %7d %10.1f %14s %9.2f %9.2f %8ld\n", backend.c_str(), "renew", clients, renew.per_second,
                "", renew.p50_ms, renew.p99_ms, renew.failures);
  }
  std::printf("(%u cores; at most %u password hashes at once)\n", cores, hashing);
  std::fflush(stdout);
  // Destroys the server while the service and the pool it was started with still exist, and before
  // libcurl's global cleanup.
  server->reset();
  curl_global_cleanup();
  return 0;
}
