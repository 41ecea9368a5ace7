// The session vault's three routines on the credential store and the guard at their head.
// A session credential's target is "Tessavorin/session/v1/" followed by 64 hexadecimal digits;
// every routine refuses any other name before it calls the store.
//
// Thread-safe as the store is; the routines keep no state.
#pragma once

#include <cstddef>
#include <string_view>

#include "windows_api/credential_store.h"
#include "windows_api/secret_bytes.h"

namespace tessavorin::windows_credentials {

inline constexpr std::string_view kSessionTargetPrefix = "Tessavorin/session/v1/";
inline constexpr std::size_t kSessionTargetBytes = 86;

// Exactly 86 bytes: the prefix, then 64 ASCII hexadecimal digits of either case.
bool check_credential_target(std::string_view target);

struct SessionCredentialRead {
  enum class Kind {
    Blob,      // the blob, 1 to kMaxCredentialBlobBytes bytes, in `blob`
    Absent,    // no credential of the target
    Unusable,  // a credential whose blob is empty or longer than the store's limit
    Failed,    // the target check or the store failed
  };
  Kind kind;
  windows_api::SecretBytes blob;
};

SessionCredentialRead read_session_credential(windows_api::CredentialStore& store, std::string_view target);

// Creates or replaces the credential; overwrites `blob` with zeros afterwards, whatever the
// store answered (an empty blob fails without a call). True on success.
[[nodiscard]] bool write_session_credential(windows_api::CredentialStore& store, std::string_view target,
                                            windows_api::SecretBytes& blob);

// Removes the credential; one that does not exist counts as removed. True on success.
[[nodiscard]] bool delete_session_credential(windows_api::CredentialStore& store, std::string_view target);

}  // namespace tessavorin::windows_credentials
