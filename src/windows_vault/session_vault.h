// SessionVault: the handler of "session_read", "session_write" and "session_delete". It keeps
// one signed-in session per scope (schema version, backend, account id) in the credential
// store, under a target derived from the normalized scope by a hash, as a StoredSession blob.
//
// It trusts nothing it is handed: it reads the scope again from the request, applies the
// session rules again (a write's session with its own reading of the clock), and checks every
// stored blob before answering it. A stored credential that is unusable is deleted and the read
// answers "reauthRequired". Replies: {"session": S|null, "status": "absent"|"available"|
// "reauthRequired"} for a read, {"status": "stored"} and {"status": "deleted"}; failures are
// "INVALID_INPUT" (the request, or an unknown command name) or "PLATFORM_OPERATION_FAILED" (the
// store).
//
// Thread-safe. Every command's sequence of store calls runs under one process-wide lock, so a
// write can never land between a read and that read's delete of an unusable credential.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform_handlers.h"
#include "windows_api/credential_store.h"

namespace tessavorin::windows_vault {

class SessionVault final : public platform::SessionCommandHandler {
 public:
  // The current time in whole Unix seconds (0 before 1970).
  using Clock = std::function<std::int64_t()>;

  explicit SessionVault(std::shared_ptr<windows_api::CredentialStore> store, Clock clock = {});

  platform::PlatformOutcome handle_session_command(std::string_view name, nlohmann::json&& request) const override;

 private:
  std::shared_ptr<windows_api::CredentialStore> store_;
  Clock clock_;
};

}  // namespace tessavorin::windows_vault
