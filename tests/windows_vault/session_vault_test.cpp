// The session vault on the in-memory credential store: the three commands, unusable stored
// credentials, the blob limit, store failures, time limits and the lock over a command's store
// calls.
#include "windows_vault/session_vault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session_fixture.h"
#include "windows_api/memory_credential_store.h"
#include "windows_api/time_limited_credential_store.h"
#include "windows_vault/stored_session.h"

namespace tessavorin::windows_vault {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using windows_api::CredentialError;
using windows_api::CredentialOperation;
using windows_api::MemoryCredentialStore;

// Builds the scope directly instead of through a request, so the backend must be given in its
// normalized form. The result is dereferenced unchecked and needs a scope that has a target.
std::string target_of(const std::string& backend = kBackend) {
  return *session_credential_target(session_rules::Scope{1, backend, kAccountId});
}

// nlohmann::json keeps object members sorted by name, so this dump can be compared byte for byte
// with the blob the vault writes.
std::string stored_text(const nlohmann::json& session = session_value(), const std::string& backend = kBackend) {
  return nlohmann::json{{"accountId", kAccountId}, {"backend", backend}, {"schemaVersion", 1}, {"session", session}}
      .dump();
}

// The reply as the page receives it: the value, or {"code": ...}.
std::string answer(const platform::PlatformOutcome& outcome) {
  if (outcome) return outcome->dump();
  return platform_contract::platform_error_to_json(outcome.error()).dump();
}

// Replies are compared as text, so the members in these strings stand in the sorted order that
// dump() produces.
const std::string kInvalid = R"({"code":"INVALID_INPUT"})";
const std::string kFailed = R"({"code":"PLATFORM_OPERATION_FAILED"})";
const std::string kAbsent = R"({"session":null,"status":"absent"})";
const std::string kReauth = R"({"session":null,"status":"reauthRequired"})";
const std::string kStored = R"({"status":"stored"})";
const std::string kDeleted = R"({"status":"deleted"})";

std::string available(const nlohmann::json& session = session_value()) {
  return nlohmann::json{{"session", session}, {"status", "available"}}.dump();
}

// Each test gets a fresh store, clock and vault. The vault is declared after the store and the
// clock because its initializer uses both, and it is therefore destroyed before them.
class SessionVaultTest : public ::testing::Test {
 protected:
  // Passes the name on unchecked, so a test can also send commands that do not exist.
  std::string call(const char* name, nlohmann::json request) { return answer(vault.handle_session_command(name, std::move(request))); }
  std::string read(const nlohmann::json& request = scope_request()) { return call("session_read", request); }
  std::string write(const nlohmann::json& request = write_request()) { return call("session_write", request); }
  std::string remove(const nlohmann::json& request = scope_request()) { return call("session_delete", request); }

  std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
  // The vault's clock function loads this on each call, so a test can move the time after the
  // vault is built. It is atomic because one test also runs a command on a second thread.
  std::atomic<std::int64_t> now{kNow};
  SessionVault vault{store, [this] { return now.load(); }};
};

TEST_F(SessionVaultTest, WriteThenReadAnswersTheSameSessionAndReplacesEarlierOnes) {
  EXPECT_EQ(read(), kAbsent);
  EXPECT_EQ(write(), kStored);
  EXPECT_EQ(store->blob(target_of()), stored_text());
  EXPECT_EQ(read(), available());
  // Read twice on purpose: reading a usable credential must not use it up.
  EXPECT_EQ(read(), available());

  // A session at other extremes: a 128-character token, an expiry with a fraction and a UTC
  // offset, and an empty e-mail. The expiry must come back as written, not converted to UTC.
  const auto second = session_value(std::string(128, 'z'), "2031-06-01T10:00:00.5+08:00", "");
  EXPECT_EQ(write(write_request(second)), kStored);
  EXPECT_EQ(read(), available(second));
  EXPECT_EQ(store->size(), 1u);

  EXPECT_EQ(remove(), kDeleted);
  EXPECT_EQ(read(), kAbsent);
  // Deleting a credential that is already gone still answers deleted, so a repeated delete is
  // harmless to the caller.
  EXPECT_EQ(remove(), kDeleted);
  EXPECT_EQ(store->size(), 0u);
}

TEST_F(SessionVaultTest, EquallyNormalizedScopesAddressOneCredential) {
  ASSERT_EQ(write(), kStored);
  // Capitals in scheme, host and account id, the default port 443 and trailing slashes all
  // normalize away. Another port, as in the ":444" read below, is a different scope.
  EXPECT_EQ(read(scope_request("HTTPS://Sync.Example.COM:443//", "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F")), available());
  // The contract hands on objects only; an array has none of the scope's members.
  EXPECT_EQ(read(nlohmann::json::array({1, kBackend, kAccountId})), kInvalid);
  EXPECT_EQ(read(scope_request(kBackend + ":444")), kAbsent);
  EXPECT_EQ(remove(scope_request("  https://sync.example.com/  ")), kDeleted);
  EXPECT_EQ(store->size(), 0u);
}

TEST_F(SessionVaultTest, EveryUnusableCredentialIsDeletedAndAsksForANewSignIn) {
  nlohmann::json other_user = nlohmann::json::parse(stored_text());
  other_user["session"]["user"]["id"] = "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e60";
  nlohmann::json unknown_member = nlohmann::json::parse(stored_text());
  unknown_member["session"]["extra"] = true;
  // Each blob lies under the target of the normal scope, so "other backend" and "user of another
  // account" fail on their content alone. 2561 bytes is one above the limit. An expiry of
  // 08:00:00.9 counts as expired at 08:00:00 because the fraction is ignored.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty blob", ""},
      {"blob above the limit", std::string(2561, ' ')},
      {"not JSON", "{\"accountId\":"},
      {"two values", stored_text() + " {}"},
      {"array", "[]"},
      {"schema version 2",
       R"({"accountId":")" + kAccountId + R"(","backend":")" + kBackend + R"(","schemaVersion":2,"session":{}})"},
      {"schema version 1.0", [] {
         std::string text = stored_text();
         // The 17 characters replaced are "schemaVersion":1 with its quotes. The number 1.0 equals
         // 1 but parses as a floating-point value, which is refused.
         text.replace(text.find("\"schemaVersion\":1"), 17, "\"schemaVersion\":1.0");
         return text;
       }()},
      {"other backend", stored_text(session_value(), kBackend + "/v2")},
      {"user of another account", other_user.dump()},
      {"unknown session member", unknown_member.dump()},
      {"expired this second", stored_text(session_value(kToken, "2027-01-15T08:00:00.9Z"))},
      {"expired long ago", stored_text(session_value(kToken, "2020-01-01T00:00:00Z"))},
  };
  for (const auto& [name, blob] : cases) {
    store->put(target_of(), blob);
    EXPECT_EQ(read(), kReauth) << name;
    EXPECT_FALSE(store->blob(target_of())) << name;
    // The second read finds nothing, so a new sign-in is asked for once and later reads answer
    // absent.
    EXPECT_EQ(read(), kAbsent) << name;
  }
}

TEST_F(SessionVaultTest, WhitespaceAroundTheBlobAndExtraTopLevelMembersAreAccepted) {
  nlohmann::json extra = nlohmann::json::parse(stored_text());
  extra["note"] = {{"kept", true}};
  store->put(target_of(), " \n" + extra.dump() + "\t\r\n");
  // The extra member is tolerated but not passed on: the answer holds the session alone, and the
  // credential stays stored.
  EXPECT_EQ(read(), available());
  EXPECT_TRUE(store->blob(target_of()));
}

TEST_F(SessionVaultTest, TheBlobLimitCountsTheWholeStoredText) {
  // A session of exactly 2048 bytes of compact JSON: 55 fixed, 128 token, 36 id, 254 e-mail,
  // and an expiry of 1575 bytes (a long fraction of a second).
  const std::string expiry = "2030-01-01T00:00:00." + std::string(1554, '5') + "Z";
  const auto largest = session_value(std::string(128, 't'), expiry, std::string(254, 'e'));
  ASSERT_EQ(largest.dump().size(), 2048u);
  const std::string base = "https://sync.example.com/";
  // Around the session the blob has 58 fixed bytes, 36 for the account id and the backend. With a
  // backend of 418 that makes 512, and 512 + 2048 is exactly 2560; one more "p" exceeds the limit.
  const std::string fits = base + std::string(418 - base.size(), 'p');
  const std::string too_long = base + std::string(419 - base.size(), 'p');

  EXPECT_EQ(write(write_request(largest, fits)), kStored);
  EXPECT_EQ(store->blob(target_of(fits))->size(), 2560u);
  EXPECT_EQ(read(scope_request(fits)), available(largest));

  // A small session is stored first under the longer backend, so the last read can show that the
  // refused write left it in place.
  ASSERT_EQ(write(write_request(session_value(), too_long)), kStored);
  EXPECT_EQ(write(write_request(largest, too_long)), kInvalid);
  EXPECT_EQ(read(scope_request(too_long)), available());
}

TEST_F(SessionVaultTest, RefusedRequestsNeverReachTheStore) {
  nlohmann::json extra_member = scope_request();
  extra_member["session"] = nullptr;
  const std::vector<std::pair<const char*, nlohmann::json>> scopes = {
      {"not an object", "scope"},
      {"missing backend", {{"schemaVersion", 1}, {"accountId", kAccountId}}},
      {"schema version 2", {{"schemaVersion", 2}, {"backend", kBackend}, {"accountId", kAccountId}}},
      {"plain http", scope_request("http://127.0.0.1:4317")},
      {"account without dashes", scope_request(kBackend, "3f2b8c1e4d5a4b6c9d7e1a2b3c4d5e6f")},
  };
  for (const auto& [name, request] : scopes) {
    EXPECT_EQ(read(request), kInvalid) << name;
    EXPECT_EQ(remove(request), kInvalid) << name;
    // A request that is not an object cannot take a member, so it is sent unchanged.
    nlohmann::json write_of = request;
    if (write_of.is_object()) write_of["session"] = session_value();
    EXPECT_EQ(write(write_of), kInvalid) << name;
  }
  EXPECT_EQ(write(scope_request()), kInvalid);
  EXPECT_EQ(write(write_request(session_value(kToken + "="))), kInvalid);
  // The expiry equals kNow here: a session must end later than the current second to be stored.
  EXPECT_EQ(write(write_request(session_value(kToken, "2027-01-15T08:00:00Z"))), kInvalid);
  EXPECT_EQ(call("session_list", scope_request()), kInvalid);
  // Command names must match exactly; a trailing space is enough for a refusal.
  EXPECT_EQ(call("session_read ", scope_request()), kInvalid);
  // Checked once at the end, this covers all the calls above: each was refused before any store
  // operation, reads and deletes included.
  EXPECT_TRUE(store->calls().empty());
}

TEST_F(SessionVaultTest, AReadOnlyLooksAtTheScopeMembers) {
  ASSERT_EQ(write(), kStored);
  // The additional "session" member of a write request does not make a read fail.
  EXPECT_EQ(read(write_request()), available());
}

TEST_F(SessionVaultTest, ASessionThatExpiredSinceTheContractCheckIsNotStored) {
  // The clock is set to the very second of the expiry, which already counts as expired.
  now = 1'893'456'000;  // 2030-01-01T00:00:00Z, the fixture session's expiry
  EXPECT_EQ(write(), kInvalid);
  EXPECT_TRUE(store->calls().empty());
}

TEST_F(SessionVaultTest, StoreFailuresAnswerFailedAndDeleteNothing) {
  ASSERT_EQ(write(), kStored);
  store->fail(CredentialOperation::Read);
  EXPECT_EQ(read(), kFailed);
  // Passing nullopt lifts the failure for this operation only. Write and Delete are still failing
  // at the final read, which succeeds because reading a usable credential needs neither.
  store->fail(CredentialOperation::Read, std::nullopt);
  store->fail(CredentialOperation::Write);
  EXPECT_EQ(write(write_request(session_value(std::string(50, 'n')))), kFailed);
  store->fail(CredentialOperation::Delete);
  EXPECT_EQ(remove(), kFailed);
  EXPECT_EQ(read(), available());
}

TEST_F(SessionVaultTest, AFailedDeleteDuringAReadKeepsTheCredential) {
  store->put(target_of(), "not json");
  store->fail(CredentialOperation::Delete);
  // The answer is failed, not reauthRequired, as long as the unusable blob cannot be removed. It
  // stays in place, so the next read tries the delete again.
  EXPECT_EQ(read(), kFailed);
  EXPECT_EQ(store->blob(target_of()), "not json");
  store->fail(CredentialOperation::Delete, std::nullopt);
  EXPECT_EQ(read(), kReauth);
  EXPECT_FALSE(store->blob(target_of()));
}

TEST_F(SessionVaultTest, AWriteCannotLandBetweenAReadAndItsDelete) {
  store->put(target_of(), "unusable");
  std::mutex lock;
  std::condition_variable changed;
  bool written = false;
  // Runs when a write reaches the store, and records that moment for the read hook below.
  store->set_hook(CredentialOperation::Write, [&] {
    std::lock_guard guard(lock);
    written = true;
    changed.notify_all();
  });
  std::thread writer;
  store->set_hook(CredentialOperation::Read, [&] {
    // The hook removes itself first; otherwise the last read of the test would start a second
    // writer that nothing joins.
    store->set_hook(CredentialOperation::Read, {});
    writer = std::thread([&] { EXPECT_EQ(write(), kStored); });
    // The writer must wait for this read's delete; give it every chance to overtake.
    std::unique_lock guard(lock);
    // This runs inside the vault's read, before its delete. The wait gives up the mutex, so a
    // write that got through could set the flag; false after 200 ms means that the writer was held
    // back.
    EXPECT_FALSE(changed.wait_for(guard, 200ms, [&] { return written; }));
  });
  EXPECT_EQ(read(), kReauth);
  // Joining makes sure the write has finished before the last read, and that the thread is done
  // with the locals its hook refers to.
  writer.join();
  EXPECT_EQ(read(), available());
  // The delete directly after the first read is the point: had the write come between them, the
  // delete would have removed the new session.
  EXPECT_EQ(store->calls(), (std::vector{CredentialOperation::Read, CredentialOperation::Delete,
                                         CredentialOperation::Write, CredentialOperation::Read}));
}

TEST(SessionVaultTimeLimit, ABlockedStoreFailsTheCommandAndReleasesTheLock) {
  auto blocked = std::make_shared<MemoryCredentialStore>();
  std::promise<void> release;
  // A std::function must be copyable, which a plain future is not, so the hook holds a
  // shared_future.
  blocked->set_hook(CredentialOperation::Write, [released = release.get_future().share()] { released.wait(); });
  const SessionVault stuck(std::make_shared<windows_api::TimeLimitedCredentialStore>(blocked, 50ms),
                           [] { return kNow; });
  EXPECT_EQ(answer(stuck.handle_session_command("session_write", write_request())), kFailed);

  // The process-wide lock is free again: another vault works at once.
  auto other = std::make_shared<MemoryCredentialStore>();
  const SessionVault working(other, [] { return kNow; });
  EXPECT_EQ(answer(working.handle_session_command("session_write", write_request())), kStored);
  // Set only now, so the first store call was still blocked while the second vault did its write.
  release.set_value();
}

}  // namespace
}  // namespace tessavorin::windows_vault
