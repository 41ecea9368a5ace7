// KeyringCredentialStore: the credential store over the desktop keyring (the freedesktop.org
// Secret Service, through libsecret). Each credential is one item of the schema
// "com.tessavorin.app.Session" in the keyring's "default" collection (the one that persists
// across logins), found by its one attribute "target", the target with ASCII capitals made
// small; the item's label is the target as written and its secret is the blob.
//
// A locked collection fails every call (the service answers a search of a locked collection
// with nothing and a delete with false, both without an error): no unlock prompt is ever
// raised from here. Without a default collection nothing is stored: a read and a delete answer
// NotFound and a write fails. A blob is copied out of the service's buffer, which is then
// overwritten with zeros.
//
// Calls may block while the service does not answer: use keyring_credential_store(), which
// bounds every call. The one GLib user of the session vault.
#pragma once

#include <chrono>
#include <memory>

#include "windows_api/credential_store.h"

namespace tessavorin::desktop_services {

inline constexpr const char* kKeyringSchemaName = "com.tessavorin.app.Session";
inline constexpr const char* kKeyringTargetAttribute = "target";
// The longest a keyring call may take before it counts as failed.
inline constexpr std::chrono::milliseconds kKeyringCallLimit{5000};

class KeyringCredentialStore final : public windows_api::CredentialStore {
 protected:
  windows_api::CredentialResult<void> do_write(std::string_view target, std::span<const std::uint8_t> blob) override;
  windows_api::CredentialResult<windows_api::SecretBytes> do_read(std::string_view target) override;
  windows_api::CredentialResult<void> do_delete(std::string_view target) override;
};

// The keyring store with every call bounded by `limit` (windows_api::TimeLimitedCredentialStore).
std::shared_ptr<windows_api::CredentialStore> keyring_credential_store(
    std::chrono::milliseconds limit = kKeyringCallLimit);

}  // namespace tessavorin::desktop_services
