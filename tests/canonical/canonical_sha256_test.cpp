/*
 * Checks the hash against known digests, and then that a JSON value is hashed by its canonical
 * text.
 */
#include "canonical/canonical_sha256.h"

#include <gtest/gtest.h>

namespace tessavorin::canonical {
namespace {

TEST(Sha256Hex, MatchesTheStandardVectors) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CanonicalSha256Hex, HashesTheCanonicalText) {
  EXPECT_EQ(*canonical_sha256_hex(nlohmann::json::object()), sha256_hex("{}"));
  // Member order, 1.0 and -0 all differ from the canonical form, so hashing the text as given
  // would fail here.
  const auto reordered = nlohmann::json::parse(R"({"b":1.0,"a":[-0]})");
  EXPECT_EQ(*canonical_sha256_hex(reordered), sha256_hex(R"({"a":[0],"b":1})"));
  EXPECT_EQ(canonical_sha256_hex(nlohmann::json(0.5)).error(), Refusal::UnsafeNumber);
}

}  // namespace
}  // namespace tessavorin::canonical
