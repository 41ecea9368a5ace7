/*
 * Reads, writes and deletes one session secret through a CredentialStore that the caller supplies,
 * and reduces the store's answers to a few outcomes. Each routine runs check_credential_target
 * first, so a target of the wrong shape ends the call early.
 */
#include "windows_credentials/session_credentials.h"

#include <algorithm>
#include <utility>

namespace tessavorin::windows_credentials {

using windows_api::CredentialError;

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool check_credential_target(std::string_view target) {
  if (target.size() != kSessionTargetBytes || !target.starts_with(kSessionTargetPrefix)) return false;
  // The size test above leaves 86 - 22 = 64 characters here, so all_of never gets an empty range
  // that it would accept.
  const auto digits = target.substr(kSessionTargetPrefix.size());
  return std::all_of(digits.begin(), digits.end(), is_hex_digit);
}

SessionCredentialRead read_session_credential(windows_api::CredentialStore& store, std::string_view target) {
  using Kind = SessionCredentialRead::Kind;
  if (!check_credential_target(target)) return {Kind::Failed, {}};
  auto read = store.read_credential(target);
  if (!read) return {read.error() == CredentialError::NotFound ? Kind::Absent : Kind::Failed, {}};
  if (read->empty() || read->size() > windows_api::kMaxCredentialBlobBytes) return {Kind::Unusable, {}};
  return {Kind::Blob, std::move(*read)};
}

bool write_session_credential(windows_api::CredentialStore& store, std::string_view target,
                              windows_api::SecretBytes& blob) {
  // The && chain skips the store for a bad target or an empty blob, but a false result still
  // reaches the wipe below. A caller therefore cannot retry with the same blob.
  const bool written =
      check_credential_target(target) && !blob.empty() && store.write_credential(target, blob.bytes()).has_value();
  blob.wipe();
  return written;
}

bool delete_session_credential(windows_api::CredentialStore& store, std::string_view target) {
  if (!check_credential_target(target)) return false;
  const auto deleted = store.delete_credential(target);
  return deleted || deleted.error() == CredentialError::NotFound;
}

}  // namespace tessavorin::windows_credentials
