#include "updater/minisign.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include "test_signer.h"

namespace tessavorin::updater::minisign {
namespace {

using test_support::make_key;
using test_support::public_key_file;
using test_support::sign;

constexpr std::string_view kMessage = "#!/bin/sh\necho installer\n";
constexpr std::string_view kComment = "timestamp:1767225600\tfile:installer";

// Replaces the line `index` (0-based) of a signature file.
std::string with_line(std::string_view file, std::size_t index, std::string_view replacement) {
  std::string out;
  std::size_t line = 0;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find('\n', start);
    out += line == index ? std::string(replacement) : std::string(file.substr(start, end - start));
    out += '\n';
    start = end + 1;
    ++line;
  }
  return out;
}

Signature read(std::string_view file) {
  auto signature = read_signature(file);
  EXPECT_TRUE(signature);
  return signature ? *signature : Signature{};
}

TEST(UpdaterMinisign, AGoodSignatureVerifies) {
  const auto key = make_key();
  const auto public_key = read_public_key(public_key_file(key));
  ASSERT_TRUE(public_key);
  for (bool prehashed : {true, false}) {
    const Signature signature = read(sign(key, kMessage, kComment, prehashed));
    EXPECT_EQ(signature.algorithm, prehashed ? Algorithm::Prehashed : Algorithm::Legacy);
    EXPECT_EQ(signature.trusted_comment, kComment);
    EXPECT_TRUE(verify(*public_key, signature, kMessage)) << prehashed;
  }
}

TEST(UpdaterMinisign, AnAlteredFileFails) {
  const auto key = make_key();
  const auto public_key = read_public_key(public_key_file(key));
  ASSERT_TRUE(public_key);
  for (bool prehashed : {true, false}) {
    const Signature signature = read(sign(key, kMessage, kComment, prehashed));
    std::string altered(kMessage);
    altered[2] ^= 1;
    const auto result = verify(*public_key, signature, altered);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), MinisignError::InvalidSignature);
  }
}

TEST(UpdaterMinisign, AnotherKeyFails) {
  const auto key = make_key();
  const auto other = make_key();
  const Signature signature = read(sign(other, kMessage, kComment));
  // Another key id.
  const auto result = verify(*read_public_key(public_key_file(key)), signature, kMessage);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), MinisignError::KeyIdMismatch);
  // The right key id on another key.
  auto impostor = other;
  impostor.key_id = key.key_id;
  const auto forged = verify(*read_public_key(public_key_file(key)), read(sign(impostor, kMessage, kComment)), kMessage);
  ASSERT_FALSE(forged);
  EXPECT_EQ(forged.error(), MinisignError::InvalidSignature);
}

TEST(UpdaterMinisign, ATamperedTrustedCommentFails) {
  const auto key = make_key();
  const auto public_key = read_public_key(public_key_file(key));
  const std::string file = sign(key, kMessage, kComment);
  const Signature tampered = read(with_line(file, 2, "trusted comment: timestamp:1767225600\tfile:other"));
  const auto result = verify(*public_key, tampered, kMessage);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), MinisignError::InvalidGlobalSignature);
  // The untrusted comment is not covered.
  EXPECT_TRUE(verify(*public_key, read(with_line(file, 0, "untrusted comment: anything")), kMessage));
}

TEST(UpdaterMinisign, RefusesMalformedFiles) {
  const auto key = make_key();
  const std::string file = sign(key, kMessage, kComment);
  const std::string good_key = public_key_file(key);
  for (const std::string& bad : {with_line(file, 0, "comment: x"), with_line(file, 1, "AAAA"),
                                 with_line(file, 1, "not base64!"), with_line(file, 2, "comment: x"),
                                 with_line(file, 3, "AAAA"), file.substr(0, file.rfind('\n', file.size() - 2) + 1),
                                 file + "extra\n", std::string(kMaxFileTextBytes + 1, 'a')}) {
    const auto result = read_signature(bad);
    ASSERT_FALSE(result) << bad;
    EXPECT_EQ(result.error(), MinisignError::MalformedSignature) << bad;
  }
  const std::string unknown_algorithm =
      with_line(file, 1, test_support::base64("Xx" + std::string(8, 'k') + std::string(64, 's')));
  EXPECT_EQ(read_signature(unknown_algorithm).error(), MinisignError::UnsupportedAlgorithm);

  for (const std::string& bad : {std::string("untrusted comment: x\n"), good_key.substr(good_key.find('\n') + 1),
                                 with_line(good_key, 1, test_support::base64(std::string(41, 'k'))),
                                 good_key + "more\n"}) {
    EXPECT_FALSE(read_public_key(bad)) << bad;
  }
  EXPECT_FALSE(read_public_key_base64("not base64"));
  EXPECT_TRUE(read_public_key_base64(test_support::public_key_base64(key)));
}

TEST(UpdaterMinisign, ReadsAKeyFileMadeByMinisign) {
  const auto key = read_public_key_base64(
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOTI1MzFCNjQ3QjhCMUQ3QgpSV1I3SFl0N1pCdFRraHpSWXJNeTdCWHFs"
      "UTVEU0xReVNKV2I5dEFpcUdHTUxJSkx2N2pPaEpzQgo=");
  ASSERT_TRUE(key);
  EXPECT_EQ(key_id_hex(key->key_id), "92531B647B8B1D7B");  // as its comment line names it
}

TEST(UpdaterMinisign, VerifiesAnOpenFileFromItsStart) {
  const auto key = make_key();
  const auto public_key = read_public_key(public_key_file(key));
  const std::string content(300'000, 'x');  // several read chunks
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = fileno(file);
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  for (bool prehashed : {true, false}) {
    EXPECT_TRUE(verify_file(*public_key, read(sign(key, content, kComment, prehashed)), fd)) << prehashed;
  }
  ASSERT_EQ(write(fd, "y", 1), 1);
  for (bool prehashed : {true, false}) {
    const auto result = verify_file(*public_key, read(sign(key, content, kComment, prehashed)), fd);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), MinisignError::InvalidSignature);
  }
  fclose(file);
}

}  // namespace
}  // namespace tessavorin::updater::minisign
