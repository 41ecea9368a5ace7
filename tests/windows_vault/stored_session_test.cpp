// The stored form of a session: target name, blob text, and the check of a stored blob.
#include "windows_vault/stored_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canonical/canonical_sha256.h"
#include "session_fixture.h"

namespace tessavorin::windows_vault {
namespace {

using namespace testing;
using session_rules::Scope;
using session_rules::Session;
using session_rules::User;

const Scope kScope{1, kBackend, kAccountId};
// The same values as session_value() with its defaults, which lets the "valid" case below compare
// the parsed session with this one.
const Session kSession{kToken, "2030-01-01T00:00:00Z", User{kAccountId, "ada@example.com"}};

TEST(SessionCredentialTarget, IsThePrefixAndTheDigestOfTheCanonicalScopeKey) {
  // The hashed text is compact JSON with its members sorted by name and the backend and account id
  // in normalized form. A change to any byte of it would move stored sessions to another target.
  const std::string key =
      R"({"accountId":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f","backend":"https://sync.example.com","schemaVersion":1})";
  const auto target = session_credential_target(kScope);
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, "Tessavorin/session/v1/" + canonical::sha256_hex(key));
  // 22 characters of prefix and 64 hex digits.
  EXPECT_EQ(target->size(), 86u);
}

TEST(StoredSessionBlob, IsCompactWithMembersInByteOrder) {
  Session session = kSession;
  session.user.email = "a\"\\\n\x01/é";
  const auto blob = stored_session_blob(kScope, session);
  EXPECT_EQ(blob.text(),
            R"({"accountId":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f","backend":"https://sync.example.com",)"
            R"("schemaVersion":1,"session":{"expiresAt":"2030-01-01T00:00:00Z","token":")" +
                kToken + R"(","user":{"email":"a\"\\\n\u0001/é","id":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f"}}})");
}

TEST(StoredSessionBlob, ParsingWipesTheBlobEitherWay) {
  for (const std::string text : {R"( {"a":1} )", "{", "", "1 2"}) {
    windows_api::SecretBytes blob{std::string_view(text)};
    const auto parsed = parse_stored_session_blob(blob);
    // Whitespace around a single value is allowed. A cut-off text, an empty one and two values in
    // a row are refused.
    EXPECT_EQ(parsed.has_value(), text == R"( {"a":1} )") << text;
    // The wipe must also happen when parsing fails, so no secret bytes remain in the buffer after
    // a refusal.
    EXPECT_TRUE(blob.is_wiped()) << text;
  }
}

TEST(CheckStoredSession, AcceptsOnlyAValidSessionOfTheScope) {
  const nlohmann::json valid = {{"accountId", kAccountId}, {"backend", kBackend}, {"schemaVersion", 1},
                                {"session", session_value()}};
  struct Case {
    const char* name;
    nlohmann::json stored;
    bool accepted;
  };
  // Both helpers change a copy, so the cases stay independent of each other and of "valid".
  const auto with = [&](const char* member, nlohmann::json value) {
    nlohmann::json changed = valid;
    changed[member] = std::move(value);
    return changed;
  };
  const auto without = [&](const char* member) {
    nlohmann::json changed = valid;
    changed.erase(member);
    return changed;
  };
  nlohmann::json unknown_session_member = valid;
  unknown_session_member["session"]["extra"] = 1;
  nlohmann::json other_user = valid;
  other_user["session"]["user"]["id"] = "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e60";
  // Unlike a request, a stored value is not normalized before the comparison: capitals in the
  // backend or account id are refused. Expiry counts whole seconds, so 08:00:00.999 is expired at
  // 08:00:00 while 08:00:01 is accepted. A version of 1.0 or "1" does not pass for the integer 1.
  const std::vector<Case> cases = {
      {"valid", valid, true},
      {"extra top-level member", with("extra", {{"deep", {1, 2}}}), true},
      {"not an object", nlohmann::json::array({1, kBackend, kAccountId}), false},
      {"schema version 2", with("schemaVersion", 2), false},
      {"schema version 1.0", with("schemaVersion", 1.0), false},
      {"schema version as text", with("schemaVersion", "1"), false},
      {"schema version missing", without("schemaVersion"), false},
      {"other backend", with("backend", kBackend + "/v1"), false},
      {"backend in capitals", with("backend", "https://SYNC.example.com"), false},
      {"other account", with("accountId", "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e60"), false},
      {"account in capitals", with("accountId", "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F"), false},
      {"session missing", without("session"), false},
      {"session null", with("session", nullptr), false},
      {"unknown session member", unknown_session_member, false},
      {"user id of another account", other_user, false},
      {"expired", with("session", session_value(kToken, "2027-01-15T08:00:00.999Z")), false},
      {"expires a second later", with("session", session_value(kToken, "2027-01-15T08:00:01Z")), true},
      {"token too short", with("session", session_value(std::string(42, 'A'))), false},
  };
  for (const auto& c : cases) {
    // The case is const and its value is still needed, so the check gets a copy of its own.
    const auto session = check_stored_session(kScope, nlohmann::json(c.stored), kNow);
    EXPECT_EQ(session.has_value(), c.accepted) << c.name;
    // Other accepted cases differ from kSession or only repeat it, so the full comparison is made
    // for this case alone.
    if (session && std::string(c.name) == "valid") {
      EXPECT_EQ(*session, kSession);
    }
  }
}

}  // namespace
}  // namespace tessavorin::windows_vault
