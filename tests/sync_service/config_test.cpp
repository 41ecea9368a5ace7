/*
 * Pins down how command-line arguments become a service configuration, and which browser origins
 * the CORS policy lets in. The configuration tests hand argument lists to read_service_config and
 * look at either the filled fields or the absence of a result. The CORS test builds its policies
 * directly, so it does not depend on argument parsing.
 */
#include "sync_service/service_config.h"

#include <gtest/gtest.h>

#include "sync_service/cors.h"

namespace tessavorin::sync_service {
namespace {

TEST(ServiceConfig, DefaultsToPlainHttpOnTheLoopbackPortOfThePage) {
  auto config = read_service_config({});
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->command, ServiceConfig::Command::Serve);
  ASSERT_TRUE(config->http);
  EXPECT_EQ(config->http->address, "127.0.0.1");
  EXPECT_EQ(config->http->port, 4317);
  EXPECT_FALSE(config->https);
  EXPECT_EQ(config->public_base, "http://127.0.0.1:4317");
  EXPECT_EQ(config->base_path, "");
  EXPECT_EQ(config->engine, Engine::Sqlite);
}

TEST(ServiceConfig, PublicBaseKeepsItsPath) {
  // Scheme and host are lowered and the closing slash is dropped, while the path is kept both
  // inside public_base and alone in base_path.
  auto config = read_service_config({"serve", "--public-base", "HTTPS://Sync.Example.com/tessavorin/api/"});
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->public_base, "https://sync.example.com/tessavorin/api");
  EXPECT_EQ(config->base_path, "/tessavorin/api");
}

TEST(ServiceConfig, RefusesWhatItCannotServeSafely) {
  // Each list is refused on its own, without help from a second bad option. Among them are plain
  // HTTP on an address other than loopback, a base with a query or user part, a double slash in
  // the path, and port 99999, which is above the 65535 limit.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--http", "0.0.0.0:4317"},
           {"--http", "192.168.1.2:80"},
           {"--https", "127.0.0.1:8443"},
           {"--public-base", "https://example.com/a?b"},
           {"--public-base", "https://user@example.com"},
           {"--public-base", "ftp://example.com"},
           {"--public-base", "https://example.com//a"},
           {"--no-rate-limits"},
           {"--fast-password-hashing"},
           {"--database", "mysql:x"},
           {"--http", "127.0.0.1:99999"},
           {"bogus"},
           {"--unknown"}}) {
    // The label shows the first argument only, so the three "--http" cases look alike in a failure
    // message.
    EXPECT_FALSE(read_service_config(arguments)) << arguments.front();
  }
}

TEST(ServiceConfig, ReadsTheBackends) {
  // The text before the first colon picks the engine, and the rest reaches the database field
  // unchanged, spaces and equals signs included.
  auto postgres = read_service_config({"migrate", "--database", "postgresql:host=/tmp dbname=sync"});
  ASSERT_TRUE(postgres);
  EXPECT_EQ(postgres->command, ServiceConfig::Command::Migrate);
  EXPECT_EQ(postgres->engine, Engine::Postgres);
  EXPECT_EQ(postgres->database, "host=/tmp dbname=sync");
  auto sqlite = read_service_config({"invite", "--database", "sqlite:/var/lib/sync.sqlite3"});
  ASSERT_TRUE(sqlite);
  EXPECT_EQ(sqlite->engine, Engine::Sqlite);
  EXPECT_EQ(sqlite->database, "/var/lib/sync.sqlite3");
}

TEST(CorsPolicy, AllowsTheDesktopPageAndConfiguredOriginsOnly) {
  const CorsPolicy release({"https://app.example.com"}, false);
  EXPECT_TRUE(release.allows("tessavorin://localhost"));
  EXPECT_TRUE(release.allows("https://app.example.com"));
  // Shares its whole beginning with the configured origin, so a prefix comparison would wrongly
  // let it in.
  EXPECT_FALSE(release.allows("https://app.example.com.evil"));
  EXPECT_FALSE(release.allows("http://localhost:1420"));
  const CorsPolicy development({}, true);
  // The development policy has no configured origins, so these pass by their loopback host alone,
  // with or without a port.
  for (const char* origin : {"http://localhost", "http://localhost:1420", "https://127.0.0.1:8443", "http://[::1]:5173"}) {
    EXPECT_TRUE(development.allows(origin)) << origin;
  }
  // Near misses of the loopback form: a colon without a port, a trailing slash, a longer host
  // name, another 127 address, a seven-digit port and a scheme other than HTTP.
  for (const char* origin : {"http://localhost:", "http://localhost:1420/", "http://localhostx", "http://127.0.0.2",
                             "http://localhost:1234567", "file://localhost"}) {
    EXPECT_FALSE(development.allows(origin)) << origin;
  }
}

}  // namespace
}  // namespace tessavorin::sync_service
