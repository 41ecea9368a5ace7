// The time limit over a store whose calls may block: answers pass through, a blocked call
// fails at the limit, and a call given up before it started never reaches the store.
#include "windows_api/time_limited_credential_store.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "windows_api/memory_credential_store.h"

namespace tessavorin::windows_api {
namespace {

using namespace std::chrono_literals;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TimeLimitedCredentialStore, PassesAnswersThrough) {
  auto inner = std::make_shared<MemoryCredentialStore>();
  TimeLimitedCredentialStore store(inner, 60s);
  ASSERT_TRUE(store.write_credential("t", bytes_of("blob")));
  EXPECT_EQ(store.read_credential("T")->text(), "blob");
  ASSERT_TRUE(store.delete_credential("t"));
  EXPECT_EQ(store.read_credential("t").error(), CredentialError::NotFound);
  EXPECT_EQ(store.delete_credential("t").error(), CredentialError::NotFound);
  inner->fail(CredentialOperation::Write);
  EXPECT_EQ(store.write_credential("t", bytes_of("blob")).error(), CredentialError::Failed);
}

TEST(TimeLimitedCredentialStore, ABlockedCallFailsAtTheLimitAndLaterCallsWaitBehindIt) {
  auto inner = std::make_shared<MemoryCredentialStore>();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  inner->set_hook(CredentialOperation::Read, [released] { released.wait(); });
  auto store = std::make_unique<TimeLimitedCredentialStore>(inner, 50ms);

  EXPECT_EQ(store->read_credential("t").error(), CredentialError::Failed);
  // Queued behind the blocked read and given up before it started: never run.
  EXPECT_EQ(store->write_credential("t", bytes_of("late")).error(), CredentialError::Failed);

  inner->set_hook(CredentialOperation::Read, {});
  release.set_value();
  ASSERT_TRUE(store->write_credential("t", bytes_of("now")));
  EXPECT_EQ(inner->blob("t"), "now");
  EXPECT_EQ(inner->calls(), (std::vector{CredentialOperation::Read, CredentialOperation::Write}));
}

TEST(TimeLimitedCredentialStore, ChecksComeFirst) {
  auto inner = std::make_shared<MemoryCredentialStore>();
  TimeLimitedCredentialStore store(inner, 60s);
  EXPECT_FALSE(store.write_credential("t", {}));
  EXPECT_FALSE(store.read_credential(""));
  EXPECT_TRUE(inner->calls().empty());
}

}  // namespace
}  // namespace tessavorin::windows_api
