// CredentialStore: the generic credentials of the current user, as the Credential Manager
// keeps them (CredWriteW, CredReadW, CredDeleteW of type CRED_TYPE_GENERIC). A credential is
// named by its target; targets compare without regard to ASCII case, and a store holds at most
// one credential per target. Its blob is opaque bytes, 1 to kMaxCredentialBlobBytes long.
//
// Of the store's errors only "not found" is told apart (ERROR_NOT_FOUND); every other failure
// is Failed, and its cause stays inside the implementation.
//
// The public operations check what the Credential Manager checks and hand the rest to the
// implementation (do_write, do_read, do_delete). Implementations are thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/expected.h"
#include "windows_api/secret_bytes.h"

namespace tessavorin::windows_api {

// The largest blob a credential holds (CRED_MAX_CREDENTIAL_BLOB_SIZE).
inline constexpr std::size_t kMaxCredentialBlobBytes = 2560;

enum class CredentialError {
  NotFound,  // no credential of that target
  Failed,    // anything else
};

template <class T>
using CredentialResult = base::Expected<T, CredentialError>;

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Creates the credential `target` holding `blob`, or replaces the one of that target.
  // An empty target, or a blob that is empty or longer than kMaxCredentialBlobBytes, fails
  // without reaching the store.
  CredentialResult<void> write_credential(std::string_view target, std::span<const std::uint8_t> blob);

  // A copy of the blob of the credential `target`, whatever its length; NotFound when there is
  // none. An empty target fails without reaching the store.
  CredentialResult<SecretBytes> read_credential(std::string_view target);

  // Removes the credential `target`; NotFound when there is none. An empty target fails
  // without reaching the store.
  CredentialResult<void> delete_credential(std::string_view target);

 protected:
  virtual CredentialResult<void> do_write(std::string_view target, std::span<const std::uint8_t> blob) = 0;
  virtual CredentialResult<SecretBytes> do_read(std::string_view target) = 0;
  virtual CredentialResult<void> do_delete(std::string_view target) = 0;
};

}  // namespace tessavorin::windows_api
