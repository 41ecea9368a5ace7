/*
 * Checks the rules for a session scope (schema version, backend URL, account id) and for the
 * session stored under it (token, expiry, user), then the JSON text both are written as. The
 * validators return an empty optional on refusal and the scope validator returns a normalized
 * copy. Small helpers fill in acceptable values for everything a test does not vary, so a refusal
 * can be put down to the one field that changed.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "session_rules/session_records.h"
#include "session_rules/session_validation.h"

namespace tessavorin::session_rules {
namespace {

// Passed to the validator as the current time, so the results do not depend on the machine's
// clock.
constexpr std::int64_t kNow = 1767225600;  // 2026-01-01T00:00:00Z
const std::string kAccount = "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f";
// 43 bytes is the shortest length accepted, as the token test shows.
const std::string kToken = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ";  // 43 bytes

// Version and account are valid here, so nullopt means that the backend itself was refused.
std::optional<std::string> normal_backend(const std::string& backend) {
  auto scope = validate_session_scope(Scope{1, backend, kAccount});
  if (!scope) return std::nullopt;
  return scope->backend;
}

TEST(ValidateSessionScope, BackendsNormalizeAsTheUrlStandardSerializesThem) {
  struct Case {
    std::string backend;
    std::string normal;
  };
  // The first case combines several rules: scheme and host become lower case, the default port 443
  // goes, "." disappears, "b/.." cancels out and the trailing slashes are cut, leaving /a/c. Path
  // case is kept (/Api), and an escape such as %41 is not decoded.
  const Case cases[] = {
      {"HTTPS://Host:443/a/./b/../c//", "https://host/a/c"},
      {"https://host", "https://host"},
      {"https://host/", "https://host"},
      {"https://host///", "https://host"},
      {"https://host:444/", "https://host:444"},
      {"https://host:0443", "https://host"},
      {"HtTpS://SYNC.Example.COM/Api/", "https://sync.example.com/Api"},
      {"  https://host/x  ", "https://host/x"},
      {"https://host/a b", "https://host/a%20b"},
      {"https://host/%41", "https://host/%41"},
      {"https://host\\path\\", "https://host/path"},
      {"https://@host", "https://host"},
      {"https://:@host/", "https://host"},
      {"https://[0:0::1]:8443/", "https://[::1]:8443"},
      {"https://127.1/", "https://127.0.0.1"},
      {"https://b\xC3\xBC" "cher.example/", "https://xn--bcher-kva.example"},
      {"https://sync.example.com:8443/api", "https://sync.example.com:8443/api"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normal_backend(c.backend), c.normal) << c.backend;
    // A normalized backend must come back unchanged, otherwise a scope that is stored and
    // validated again would no longer match itself.
    EXPECT_EQ(normal_backend(c.normal), c.normal) << "normalizing again: " << c.normal;
  }
}

TEST(ValidateSessionScope, RefusedBackends) {
  const std::string refused[] = {
      "http://sync.example.com", "http://localhost:1420", "http://127.0.0.1",  "https://user@host",
      "https://user:pw@host",    "https://:pw@host",      "https://host?",     "https://host/?a=1",
      "https://host#",           "https://host/#top",     "https://host/?#",   "ftp://host",
      "host",                    "/path",                 "",                  "https://",
      "https://host/a\tb",       "https://host/a\nb",     "https://host/\x7F", "https://host/\xC2\x85",
      "https://host:65536",      "https://ho st",
  };
  for (const std::string& backend : refused) EXPECT_EQ(normal_backend(backend), std::nullopt) << backend;
}

TEST(ValidateSessionScope, BackendOf512BytesAsSent) {
  const std::string head = "https://h.example/";
  // The head has 18 bytes, so 494 letters make exactly 512 and 495 make 513.
  EXPECT_TRUE(normal_backend(head + std::string(512 - head.size(), 'a')));
  EXPECT_FALSE(normal_backend(head + std::string(513 - head.size(), 'a')));
  // Spaces count as sent, before the parse drops them.
  EXPECT_FALSE(normal_backend(" " + head + std::string(512 - head.size(), 'a')));
}

TEST(ValidateSessionScope, VersionAndAccountId) {
  // An upper-case account id is accepted and comes back in lower case.
  const auto scope = validate_session_scope(Scope{1, "https://host", "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F"});
  ASSERT_TRUE(scope);
  EXPECT_EQ(*scope, (Scope{1, "https://host", kAccount}));
  EXPECT_FALSE(validate_session_scope(Scope{0, "https://host", kAccount}));
  EXPECT_FALSE(validate_session_scope(Scope{2, "https://host", kAccount}));
  // Refused without its hyphens, and in the next case with a 9 in place of the 4 that opens the
  // third group.
  EXPECT_FALSE(validate_session_scope(Scope{1, "https://host", "3f2b8c1e4d5a4b6c9d7e1a2b3c4d5e6f"}));
  EXPECT_FALSE(validate_session_scope(Scope{1, "https://host", "3f2b8c1e-4d5a-9b6c-9d7e-1a2b3c4d5e6f"}));
}

// The defaults are a token of the shortest length and an empty email, both valid, so a test only
// has to give an expiry.
Session session(std::string expires_at, std::string email = "", std::string token = kToken) {
  return {std::move(token), std::move(expires_at), User{kAccount, std::move(email)}};
}

// The scope is already in normal form, as validate_session compares the user id with it directly.
bool valid(const Session& candidate, std::int64_t now = kNow) {
  return validate_session(Scope{1, "https://host", kAccount}, candidate, now).has_value();
}

TEST(ValidateSession, UserIdMustEqualTheNormalizedAccountId) {
  Session upper = session("2026-01-02T00:00:00Z");
  // The same id in upper case is refused: only the scope's id is normalized, the user's is
  // compared as it stands.
  upper.user.id = "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F";
  EXPECT_FALSE(valid(upper));
  EXPECT_TRUE(valid(session("2026-01-02T00:00:00Z")));
}

TEST(ValidateSession, EmailCountsCodePoints) {
  std::string emoji_254;
  // Each emoji takes 4 bytes, so 254 of them are 1016 bytes and 508 UTF-16 units. Acceptance
  // therefore shows that code points are counted; the added "a" is number 255.
  for (int i = 0; i < 254; ++i) emoji_254 += "\xF0\x9F\x98\x80";
  EXPECT_TRUE(valid(session("2026-01-02T00:00:00Z", emoji_254)));
  EXPECT_FALSE(valid(session("2026-01-02T00:00:00Z", emoji_254 + "a")));
  EXPECT_TRUE(valid(session("2026-01-02T00:00:00Z", "")));
  // Only the length matters: neither a missing "@" nor a control character is refused.
  EXPECT_TRUE(valid(session("2026-01-02T00:00:00Z", "no at sign\x01")));
}

TEST(ValidateSession, TokenLengthAndAlphabet) {
  struct Case {
    std::string token;
    bool accepted;
  };
  // 43 to 128 characters from letters, digits, "_" and "-". The cases with a wrong character are
  // 43 long, so length cannot be what refuses them.
  const Case cases[] = {
      {std::string(42, 'a'), false}, {std::string(43, 'a'), true},     {std::string(128, '_'), true},
      {std::string(129, '-'), false}, {std::string(42, 'a') + ".", false}, {std::string(42, 'a') + "+", false},
      {std::string(42, 'a') + "/", false}, {std::string(42, 'a') + "=", false}, {std::string(42, 'a') + " ", false},
      {"Zz09_-" + std::string(37, 'q'), true},
  };
  for (const Case& c : cases) EXPECT_EQ(valid(session("2026-01-02T00:00:00Z", "", c.token)), c.accepted) << c.token;
}

TEST(ValidateSession, ExpiryAgainstTheCurrentSecond) {
  // The expiry must be later than now, so an equal second is refused. A fraction does not help:
  // 00:00:00.999999999 still counts as second 0.
  EXPECT_FALSE(valid(session("2026-01-01T00:00:00Z")));
  EXPECT_FALSE(valid(session("2026-01-01T00:00:00.999999999Z")));
  EXPECT_TRUE(valid(session("2026-01-01T00:00:01Z")));
  // 08:00:00 at +08:00 is 00:00:00Z, equal to now; the next case is one second later. 19:00:01 at
  // -05:00 is 00:00:01Z on the following day.
  EXPECT_FALSE(valid(session("2026-01-01T08:00:00+08:00")));
  EXPECT_TRUE(valid(session("2026-01-01T08:00:01+08:00")));
  EXPECT_TRUE(valid(session("2025-12-31T19:00:01-05:00")));
  // A space for the "T" and a small "z" are allowed, but a time without an offset is not, nor is
  // an offset of 24 hours.
  EXPECT_TRUE(valid(session("2026-01-01 00:00:01z")));
  EXPECT_FALSE(valid(session("2026-01-01T00:00:01")));
  EXPECT_FALSE(valid(session("2026-01-01T00:00:01+24:00")));
  // Second 60 is accepted at the end of December 31 but not a day earlier. Both times lie far
  // after now, so the refusal is about the leap second.
  EXPECT_TRUE(valid(session("2026-12-31T23:59:60Z")));
  EXPECT_FALSE(valid(session("2026-12-30T23:59:60Z")));
  EXPECT_TRUE(valid(session("1970-01-01T00:00:01Z"), 0));
}

TEST(ValidateSession, CompactTextOfAtMost2048Bytes) {
  EXPECT_EQ(session_to_json_bytes(Session{}).size(), 55u);
  // 55 fixed bytes, the token, the id and "2026-01-02T00:00:00." with digits and "Z".
  const std::size_t fixed = 55 + kToken.size() + kAccount.size() + 21;
  // The fraction is the padding because token and email have limits of their own. fixed is 55 + 43
  // + 36 + 21 = 155, so 1893 digits reach 2048 bytes.
  const auto with_fraction = [](std::size_t digits) { return session("2026-01-02T00:00:00." + std::string(digits, '1') + "Z"); };
  // Confirms the arithmetic first, so that the two checks below really sit on either side of the
  // limit.
  ASSERT_EQ(session_to_json_bytes(with_fraction(2048 - fixed)).size(), 2048u);
  EXPECT_TRUE(valid(with_fraction(2048 - fixed)));
  EXPECT_FALSE(valid(with_fraction(2049 - fixed)));
}

TEST(SessionRecords, CompactTextEscapesAsTheHostWrites) {
  const Session escaped{"t", "e", User{"i", "a\"b\\c\x01\x1f\t\x7F/\xE4\xB8\xAD"}};
  EXPECT_EQ(session_to_json_bytes(escaped),
            "{\"token\":\"t\",\"expiresAt\":\"e\",\"user\":{\"id\":\"i\",\"email\":\"a\\\"b\\\\c\\u0001\\u001f\\t\x7F/\xE4\xB8\xAD\"}}");
}

TEST(SessionRecords, WritersAndReadersAgree) {
  const SessionWrite write = join_session_write(Scope{1, "https://host", kAccount}, session("2026-01-02T00:00:00Z", "m"));
  const nlohmann::json value = session_write_to_json(write);
  // The json object sorts its keys, so "expiresAt" precedes "token" here, while
  // session_to_json_bytes writes the token first.
  EXPECT_EQ(value.dump(),
            R"({"accountId":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f","backend":"https://host","schemaVersion":1,)"
            R"("session":{"expiresAt":"2026-01-02T00:00:00Z","token":"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ",)"
            R"("user":{"email":"m","id":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f"}}})");
  auto read_back = parse_session_write_request(nlohmann::json(value));
  ASSERT_TRUE(read_back);
  auto [scope, stored] = split_session_write(std::move(*read_back));
  EXPECT_EQ(scope, (Scope{1, "https://host", kAccount}));
  EXPECT_EQ(stored, write.session);
  EXPECT_EQ(scope_to_json(scope).dump(), R"({"accountId":"3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f","backend":"https://host","schemaVersion":1})");
  // All three expected keys are present, so it is the extra "x" that gets this refused.
  EXPECT_FALSE(parse_scope(nlohmann::json{{"schemaVersion", 1}, {"backend", "b"}, {"accountId", "a"}, {"x", 1}}));
  // A user can also be read from an array, by position, but only when both id and email are there.
  EXPECT_FALSE(parse_user(nlohmann::json::array({"i"})));
  EXPECT_TRUE(parse_user(nlohmann::json::array({"i", "e"})));
}

}  // namespace
}  // namespace tessavorin::session_rules
