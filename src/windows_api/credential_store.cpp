/*
 * Checks the arguments, then passes each call to its virtual do_ function and returns that result
 * unchanged. A rejected argument gives Failed, just as other failures do.
 */
#include "windows_api/credential_store.h"

namespace tessavorin::windows_api {

namespace {

base::Unexpected<CredentialError> failed() { return {CredentialError::Failed}; }

}  // namespace

CredentialResult<void> CredentialStore::write_credential(std::string_view target, std::span<const std::uint8_t> blob) {
  // The limit is inclusive: 2560 bytes pass, 2561 do not.
  if (target.empty() || blob.empty() || blob.size() > kMaxCredentialBlobBytes) return failed();
  return do_write(target, blob);
}

CredentialResult<SecretBytes> CredentialStore::read_credential(std::string_view target) {
  if (target.empty()) return failed();
  return do_read(target);
}

CredentialResult<void> CredentialStore::delete_credential(std::string_view target) {
  if (target.empty()) return failed();
  return do_delete(target);
}

}  // namespace tessavorin::windows_api
