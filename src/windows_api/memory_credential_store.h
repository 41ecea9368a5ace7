// MemoryCredentialStore: the credential store's double for tests. It keeps credentials in
// memory with the store's semantics (targets without regard to ASCII case, one credential per
// target) and can be told to fail each operation, to hold raw blobs that a write would refuse,
// and to run a hook inside an operation, such as between a read and its caller's next step.
//
// Thread-safe; hooks run without the store's lock held, so they may call the store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows_api/credential_store.h"

namespace tessavorin::windows_api {

enum class CredentialOperation { Write, Read, Delete };

class MemoryCredentialStore final : public CredentialStore {
 public:
  // Every later `operation` that reaches the store answers `error` and changes nothing;
  // nullopt makes it work again.
  void fail(CredentialOperation operation, std::optional<CredentialError> error = CredentialError::Failed);
  // Runs `hook` in every later `operation` that reaches the store, after the operation has
  // taken effect and before it returns; an empty function removes it.
  void set_hook(CredentialOperation operation, std::function<void()> hook);

  // Stores `blob` under `target` as it is, without the write's checks (empty and oversized
  // blobs included), replacing any credential of that target.
  void put(std::string_view target, std::string_view blob);
  // The blob stored under `target`, if any.
  std::optional<std::string> blob(std::string_view target) const;
  // The target as it was last written, if any.
  std::optional<std::string> stored_target(std::string_view target) const;
  std::size_t size() const;
  // Every operation that reached the store, in call order (failed ones included).
  std::vector<CredentialOperation> calls() const;

 protected:
  CredentialResult<void> do_write(std::string_view target, std::span<const std::uint8_t> blob) override;
  CredentialResult<SecretBytes> do_read(std::string_view target) override;
  CredentialResult<void> do_delete(std::string_view target) override;

 private:
  struct Entry {
    std::string target;
    std::string blob;
  };

  // Records the call; answers the configured failure, if any.
  std::optional<CredentialError> begin(CredentialOperation operation);
  void run_hook(CredentialOperation operation);

  mutable std::mutex lock_;
  std::map<std::string, Entry> entries_;  // by lower-cased target
  std::array<std::optional<CredentialError>, 3> failures_;
  std::array<std::function<void()>, 3> hooks_;
  std::vector<CredentialOperation> calls_;
};

}  // namespace tessavorin::windows_api
