/*
 * Checks the form of generated tokens, ids, codes and digests, and how password hashes verify,
 * using real random values. Random results are matched against patterns or compared with each
 * other, while deterministic functions are held to fixed answers. The instant formatter and the
 * PostgreSQL placeholder numbering are covered here as well.
 */
#include "sync_service/secrets.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "sync_service/postgres_database.h"
#include "sync_service/service_clock.h"

namespace tessavorin::sync_service {
namespace {

TEST(Secrets, TokensAreFortyThreeBase64UrlCharactersAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string token = random_token();
    // 43 characters are what 32 bytes take in base64url without padding: 256 bits at 6 bits each,
    // rounded up.
    EXPECT_TRUE(std::regex_match(token, std::regex("[A-Za-z0-9_-]{43}"))) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 100u);
  // A fixed answer for a fixed input pins both the algorithm and the lower-case hexadecimal form.
  EXPECT_EQ(token_digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Secrets, UuidsAndCodesHaveTheirForms) {
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(std::regex_match(random_uuid(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(random_email_code(), std::regex("[0-9]{6}")));
  }
}

TEST(Secrets, KeyedDigestsDependOnKeyAndEveryPart) {
  const std::string key = random_key_hex();
  ASSERT_EQ(key.size(), 64u);
  const auto digest = keyed_digest(key, {"reset", "a@b", "123456"});
  ASSERT_TRUE(digest);
  EXPECT_EQ(*digest, *keyed_digest(key, {"reset", "a@b", "123456"}));
  EXPECT_NE(*digest, *keyed_digest(key, {"reset", "a@b", "123457"}));
  EXPECT_NE(*digest, *keyed_digest(key, {"register", "a@b", "123456"}));
  // Joined together, these parts read the same as the original ones, "reseta@b123456". The digest
  // must therefore depend on where one part ends and the next begins.
  EXPECT_NE(*digest, *keyed_digest(key, {"reset", "a@b1", "23456"}));
  EXPECT_NE(*digest, *keyed_digest(random_key_hex(), {"reset", "a@b", "123456"}));
  EXPECT_FALSE(keyed_digest("short", {"x"}));
}

TEST(Secrets, PasswordHashesVerifyOnlyTheirPassword) {
  PasswordHasher hasher;
  const auto stored = hasher.hash("correct horse battery");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->starts_with("$argon2id$"));
  EXPECT_TRUE(hasher.verify(&*stored, "correct horse battery"));
  EXPECT_FALSE(hasher.verify(&*stored, "correct horse batterz"));
  // Without a stored hash even the right password is refused.
  EXPECT_FALSE(hasher.verify(nullptr, "correct horse battery"));
  EXPECT_FALSE(hasher.needs_rehash(*stored));
  // A hash made at another cost is rehashed at the next sign-in.
  PasswordHasher minimal(PasswordHasher::Cost::Minimal);
  const auto cheap = minimal.hash("correct horse battery");
  ASSERT_TRUE(cheap);
  // The encoded hash carries its own cost settings, so a hasher set to another cost can still
  // verify it.
  EXPECT_TRUE(hasher.verify(&*cheap, "correct horse battery"));
  EXPECT_TRUE(hasher.needs_rehash(*cheap));
  EXPECT_FALSE(minimal.needs_rehash(*cheap));
}

TEST(ServiceClock, FormatsInstantsInUtcWithMilliseconds) {
  EXPECT_EQ(format_instant(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(format_instant(1767225600123), "2026-01-01T00:00:00.123Z");
  // The last millisecond that fits a four-digit year.
  EXPECT_EQ(format_instant(253402300799999), "9999-12-31T23:59:59.999Z");
}

TEST(PostgresBackend, NumbersPlaceholdersOutsideQuotedText) {
  // The quoted question mark is neither replaced nor counted, so the next placeholder is $2, not
  // $3.
  EXPECT_EQ(number_placeholders("SELECT ? , '?' , ?"), "SELECT $1 , '?' , $2");
  EXPECT_EQ(number_placeholders("no placeholders"), "no placeholders");
}

}  // namespace
}  // namespace tessavorin::sync_service
