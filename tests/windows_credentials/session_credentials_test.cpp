// The session credential routines: the target guard before every store call, the read's
// classification of what the store answers, and the write's wiping of its blob.
#include "windows_credentials/session_credentials.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "windows_api/memory_credential_store.h"

namespace tessavorin::windows_credentials {
namespace {

using windows_api::CredentialError;
using windows_api::CredentialOperation;
using windows_api::MemoryCredentialStore;
using windows_api::SecretBytes;
using Kind = SessionCredentialRead::Kind;

const std::string kDigits = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The prefix is 22 characters long, so a full target has 22 + 64 = 86.
const std::string kTarget = "Tessavorin/session/v1/" + kDigits;

// Runs each target through the bare check and then through write, read and delete, so that the
// three routines are shown to apply the same rule.
TEST(SessionCredentialTarget, AcceptsOnlyThePrefixAndSixtyFourHexDigits) {
  struct Case {
    std::string target;
    bool accepted;
  };
  // Upper-cases from index 22, just past the prefix. Hex digits may be in either case, while the
  // prefix must match exactly, as prefix_case shows.
  std::string upper = kTarget;
  for (std::size_t i = 22; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  std::string non_hex = kTarget;
  non_hex.back() = 'g';
  std::string prefix_case = kTarget;
  prefix_case[0] = 't';
  const std::vector<Case> cases = {
      {kTarget, true},
      {upper, true},
      {kTarget.substr(0, 85), false},
      {kTarget + "0", false},
      {non_hex, false},
      {prefix_case, false},
      {"Tessavorin/session/v2/" + kDigits, false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_credential_target(c.target), c.accepted) << c.target;
    MemoryCredentialStore store;
    // Seeding a value under refused targets too lets the end of the loop show that it was left
    // untouched. It also means a refused read answers Failed although something is stored, so a
    // bad target is not mistaken for an absent credential.
    store.put(c.target, "{}");
    SecretBytes blob{std::string_view("{}")};
    EXPECT_EQ(write_session_credential(store, c.target, blob), c.accepted);
    EXPECT_EQ(read_session_credential(store, c.target).kind, c.accepted ? Kind::Blob : Kind::Failed);
    EXPECT_EQ(delete_session_credential(store, c.target), c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(store.calls().empty()) << c.target;
      EXPECT_EQ(store.blob(c.target), "{}");
    }
  }
}

// A blob is usable from 1 to 2,560 bytes; an empty one or one of 2,561 is Unusable, which is kept
// apart from Absent and Failed. The last two cases store a value and still expect the store's
// error to decide the answer.
TEST(SessionCredentialRead, ClassifiesWhatTheStoreAnswers) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::optional<CredentialError> failure;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"none", std::nullopt, std::nullopt, Kind::Absent},
      {"one byte", "x", std::nullopt, Kind::Blob},
      {"largest", std::string(2560, 'x'), std::nullopt, Kind::Blob},
      {"empty", "", std::nullopt, Kind::Unusable},
      {"too large", std::string(2561, 'x'), std::nullopt, Kind::Unusable},
      {"store fails", "x", CredentialError::Failed, Kind::Failed},
      {"store says not found", "x", CredentialError::NotFound, Kind::Absent},
  };
  for (const auto& c : cases) {
    MemoryCredentialStore store;
    if (c.stored) store.put(kTarget, *c.stored);
    // An empty failure leaves the store answering normally.
    store.fail(CredentialOperation::Read, c.failure);
    const auto read = read_session_credential(store, kTarget);
    EXPECT_EQ(read.kind, c.kind) << c.name;
    if (read.kind == Kind::Blob) {
      EXPECT_EQ(read.blob.text(), *c.stored) << c.name;
    }
    // A single read and nothing else: no retry, and an unusable blob is not deleted.
    EXPECT_EQ(store.calls(), std::vector{CredentialOperation::Read}) << c.name;
  }
}

// The caller's blob is wiped on failure as well, so a caller cannot retry with the same object and
// must build the secret again.
TEST(SessionCredentialWrite, WipesTheBlobWhateverTheStoreAnswered) {
  for (const bool store_fails : {false, true}) {
    MemoryCredentialStore store;
    if (store_fails) store.fail(CredentialOperation::Write);
    SecretBytes blob{std::string_view("{\"token\":\"secret\"}")};
    EXPECT_EQ(write_session_credential(store, kTarget, blob), !store_fails);
    EXPECT_TRUE(blob.is_wiped());
    EXPECT_EQ(store.blob(kTarget).has_value(), !store_fails);
  }
  // An empty blob is refused before the store is reached, matching the read, which would classify
  // it as Unusable.
  MemoryCredentialStore store;
  SecretBytes empty;
  EXPECT_FALSE(write_session_credential(store, kTarget, empty));
  EXPECT_TRUE(store.calls().empty());
}

// Deleting is repeatable: not found counts as success because the wanted state already holds.
// Other store failures answer false and leave the credential in place.
TEST(SessionCredentialDelete, AMissingCredentialCountsAsDeleted) {
  MemoryCredentialStore store;
  EXPECT_TRUE(delete_session_credential(store, kTarget));
  store.put(kTarget, "x");
  EXPECT_TRUE(delete_session_credential(store, kTarget));
  EXPECT_EQ(store.size(), 0u);
  store.put(kTarget, "x");
  store.fail(CredentialOperation::Delete);
  EXPECT_FALSE(delete_session_credential(store, kTarget));
  EXPECT_EQ(store.blob(kTarget), "x");
}

}  // namespace
}  // namespace tessavorin::windows_credentials
