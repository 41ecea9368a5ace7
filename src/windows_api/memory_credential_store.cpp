/*
 * Each credential operation is recorded and checked against its configured failure under the lock,
 * then reads or changes the entry map, and runs its hook once the lock is released. A configured
 * failure returns before the map and the hook are reached. Entries are keyed by the folded target
 * but keep the spelling last written. The functions with which tests set and inspect state also
 * lock, but record no call and run no hook.
 */
#include "windows_api/memory_credential_store.h"

#include <utility>

#include "windows_api/target_name.h"

namespace tessavorin::windows_api {

namespace {

// The enumerators' values 0 to 2 index failures_ and hooks_, so a further operation needs longer
// arrays.
std::size_t slot(CredentialOperation operation) { return static_cast<std::size_t>(operation); }

}  // namespace

void MemoryCredentialStore::fail(CredentialOperation operation, std::optional<CredentialError> error) {
  std::lock_guard guard(lock_);
  failures_[slot(operation)] = error;
}

void MemoryCredentialStore::set_hook(CredentialOperation operation, std::function<void()> hook) {
  std::lock_guard guard(lock_);
  hooks_[slot(operation)] = std::move(hook);
}

void MemoryCredentialStore::put(std::string_view target, std::string_view blob) {
  std::lock_guard guard(lock_);
  entries_[fold_target_case(target)] = Entry{std::string(target), std::string(blob)};
}

std::optional<std::string> MemoryCredentialStore::blob(std::string_view target) const {
  std::lock_guard guard(lock_);
  const auto found = entries_.find(fold_target_case(target));
  if (found == entries_.end()) return std::nullopt;
  return found->second.blob;
}

std::optional<std::string> MemoryCredentialStore::stored_target(std::string_view target) const {
  std::lock_guard guard(lock_);
  const auto found = entries_.find(fold_target_case(target));
  if (found == entries_.end()) return std::nullopt;
  return found->second.target;
}

std::size_t MemoryCredentialStore::size() const {
  std::lock_guard guard(lock_);
  return entries_.size();
}

std::vector<CredentialOperation> MemoryCredentialStore::calls() const {
  std::lock_guard guard(lock_);
  return calls_;
}

// The caller must hold lock_, because locking the non-recursive mutex again here would be
// undefined. The failure is read, not consumed, so it applies to the next call as well.
std::optional<CredentialError> MemoryCredentialStore::begin(CredentialOperation operation) {
  calls_.push_back(operation);
  return failures_[slot(operation)];
}

void MemoryCredentialStore::run_hook(CredentialOperation operation) {
  std::function<void()> hook;
  {
    std::lock_guard guard(lock_);
    // Copying the hook lets it run unlocked and even replace itself through set_hook while it
    // runs.
    hook = hooks_[slot(operation)];
  }
  if (hook) hook();
}

CredentialResult<void> MemoryCredentialStore::do_write(std::string_view target, std::span<const std::uint8_t> blob) {
  {
    std::lock_guard guard(lock_);
    if (auto error = begin(CredentialOperation::Write)) return base::unexpected(*error);
    entries_[fold_target_case(target)] =
        Entry{std::string(target), std::string(reinterpret_cast<const char*>(blob.data()), blob.size())};
  }
  run_hook(CredentialOperation::Write);
  return {};
}

CredentialResult<SecretBytes> MemoryCredentialStore::do_read(std::string_view target) {
  CredentialResult<SecretBytes> answer = base::unexpected(CredentialError::NotFound);
  {
    std::lock_guard guard(lock_);
    if (auto error = begin(CredentialOperation::Read)) return base::unexpected(*error);
    const auto found = entries_.find(fold_target_case(target));
    // The answer is settled before the hook runs: if the target was absent here, a credential that
    // the hook puts in still leaves this read at NotFound.
    if (found != entries_.end()) answer = SecretBytes(std::string_view(found->second.blob));
  }
  run_hook(CredentialOperation::Read);
  return answer;
}

CredentialResult<void> MemoryCredentialStore::do_delete(std::string_view target) {
  CredentialResult<void> answer;
  {
    std::lock_guard guard(lock_);
    if (auto error = begin(CredentialOperation::Delete)) return base::unexpected(*error);
    // An absent target also runs the hook below, unlike a configured failure.
    if (entries_.erase(fold_target_case(target)) == 0) answer = base::unexpected(CredentialError::NotFound);
  }
  run_hook(CredentialOperation::Delete);
  return answer;
}

}  // namespace tessavorin::windows_api
