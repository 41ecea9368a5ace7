// The credential store's checks and the in-memory double's semantics: one credential per
// target, targets without regard to ASCII case, injected failures and hooks.
#include "windows_api/memory_credential_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessavorin::windows_api {
namespace {

// The span only points into the text, so the text must live until the call that takes the span has
// finished.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Spellings that differ only in case name one credential. The second write replaces the stored
// spelling of the target as well as the blob, so stored_target gives "app/TARGET" whichever
// spelling is asked for.
TEST(MemoryCredentialStore, WritesReplaceAndTargetsIgnoreAsciiCase) {
  MemoryCredentialStore store;
  ASSERT_TRUE(store.write_credential("App/Target", bytes_of("one")));
  ASSERT_TRUE(store.write_credential("app/TARGET", bytes_of("two")));
  EXPECT_EQ(store.size(), 1u);
  EXPECT_EQ(store.stored_target("APP/target"), "app/TARGET");
  auto read = store.read_credential("APP/TARGET");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), "two");
  ASSERT_TRUE(store.delete_credential("app/target"));
  EXPECT_EQ(store.size(), 0u);
}

TEST(MemoryCredentialStore, MissingCredentialsAreNotFound) {
  MemoryCredentialStore store;
  auto read = store.read_credential("t");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), CredentialError::NotFound);
  auto removed = store.delete_credential("t");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), CredentialError::NotFound);
}

// The blob may have 1 to kMaxCredentialBlobBytes bytes and the target must not be empty. A refused
// call leaves calls() empty, which shows that it was turned away before it counted as an
// operation.
TEST(MemoryCredentialStore, BlobAndTargetLimitsAreCheckedBeforeTheStore) {
  struct Case {
    std::string target;
    std::size_t blob_bytes;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"t", 1, true}, {"t", kMaxCredentialBlobBytes, true}, {"t", kMaxCredentialBlobBytes + 1, false},
      {"t", 0, false}, {"", 1, false},
  };
  for (const auto& c : cases) {
    // A new store for each row, so that the count of calls belongs to that row alone.
    MemoryCredentialStore store;
    const std::string blob(c.blob_bytes, 'b');
    EXPECT_EQ(store.write_credential(c.target, bytes_of(blob)).has_value(), c.accepted) << c.blob_bytes;
    EXPECT_EQ(store.calls().size(), c.accepted ? 1u : 0u);
  }
  MemoryCredentialStore store;
  EXPECT_FALSE(store.read_credential(""));
  EXPECT_FALSE(store.delete_credential(""));
  EXPECT_TRUE(store.calls().empty());
}

// put skips the limits that write_credential enforces, and reading does not apply them either: a
// blob of 0 bytes and one a byte over the limit both come back at full size.
TEST(MemoryCredentialStore, ReadsRawBlobsThatAWriteWouldRefuse) {
  MemoryCredentialStore store;
  store.put("empty", "");
  store.put("large", std::string(kMaxCredentialBlobBytes + 1, 'x'));
  EXPECT_EQ(store.read_credential("empty")->size(), 0u);
  EXPECT_EQ(store.read_credential("large")->size(), kMaxCredentialBlobBytes + 1);
}

TEST(MemoryCredentialStore, InjectedFailuresChangeNothing) {
  MemoryCredentialStore store;
  store.put("t", "kept");
  store.fail(CredentialOperation::Write);
  store.fail(CredentialOperation::Delete);
  store.fail(CredentialOperation::Read, CredentialError::NotFound);
  // fail without a second argument makes the operation answer Failed.
  EXPECT_EQ(store.write_credential("t", bytes_of("new")).error(), CredentialError::Failed);
  EXPECT_EQ(store.delete_credential("t").error(), CredentialError::Failed);
  EXPECT_EQ(store.read_credential("t").error(), CredentialError::NotFound);
  // blob looks at the stored value directly, so it works although reads are still set to fail at
  // this point.
  EXPECT_EQ(store.blob("t"), "kept");
  // An empty optional lifts the injected failure, and the read reaches the kept blob again.
  store.fail(CredentialOperation::Read, std::nullopt);
  EXPECT_EQ(store.read_credential("t")->text(), "kept");
}

// The result of the read is settled before the hook runs, so it is "first" although the hook has
// already stored "second" when the call returns. A store that held a plain mutex while running the
// hook would deadlock here.
TEST(MemoryCredentialStore, HooksRunAfterTheOperationAndMayCallTheStore) {
  MemoryCredentialStore store;
  store.put("t", "first");
  // A failed assertion in here leaves only the lambda, not the test.
  store.set_hook(CredentialOperation::Read, [&] { ASSERT_TRUE(store.write_credential("t", bytes_of("second"))); });
  EXPECT_EQ(store.read_credential("t")->text(), "first");
  EXPECT_EQ(store.blob("t"), "second");
  EXPECT_EQ(store.calls(), (std::vector{CredentialOperation::Read, CredentialOperation::Write}));
}

}  // namespace
}  // namespace tessavorin::windows_api
