/*
 * Answers the session commands: it stores, reads back or deletes one session per scope in the
 * credential store. Each request passes the same steps first: the name picks the operation, the
 * scope is normalized, and the credential's target is derived from it. Write and delete then make
 * one store call, while a read also validates what it finds and removes a credential that no
 * longer holds a usable session. One process-wide lock covers the store calls of every vault
 * instance.
 */
#include "windows_vault/session_vault.h"

#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "session_rules/session_records.h"
#include "session_rules/session_validation.h"
#include "windows_credentials/session_credentials.h"
#include "windows_vault/stored_session.h"

namespace tessavorin::windows_vault {

namespace {

using platform::PlatformOutcome;
using platform_contract::fail;
using platform_contract::PlatformError;
using session_rules::Scope;
using windows_credentials::SessionCredentialRead;

enum class Operation { Read, Write, Delete };

std::optional<Operation> operation_of(std::string_view name) {
  if (name == "session_read") return Operation::Read;
  if (name == "session_write") return Operation::Write;
  if (name == "session_delete") return Operation::Delete;
  return std::nullopt;
}

// The one lock of the process's session store sequences.
std::mutex& session_store_lock() {
  // Initialization of a function-local static is thread-safe, so the first callers may arrive
  // together.
  static std::mutex lock;
  return lock;
}

// A missing member, an explicit null and a request that is not an object all give null, leaving
// the parsers to decide whether null is acceptable.
nlohmann::json member_or_null(const nlohmann::json& request, const char* name) {
  if (!request.is_object()) return nullptr;
  const auto found = request.find(name);
  return found == request.end() ? nlohmann::json() : *found;
}

// The scope members of the request, read and normalized.
platform_contract::PlatformResult<Scope> normalized_scope_of(const nlohmann::json& request) {
  nlohmann::json scope_value = nlohmann::json::object();
  // Only these three members are copied, so the rest of the request, such as "session", never
  // reaches the scope parser.
  for (const char* name : {"schemaVersion", "backend", "accountId"}) scope_value[name] = member_or_null(request, name);
  auto scope = session_rules::parse_scope(std::move(scope_value));
  if (!scope) return fail(PlatformError::invalid_input());
  return session_rules::validate_session_scope(std::move(*scope));
}

PlatformOutcome status_reply(const char* status) { return nlohmann::json{{"status", status}}; }

PlatformOutcome read_reply(const char* status, nlohmann::json session = nullptr) {
  return nlohmann::json{{"session", std::move(session)}, {"status", status}};
}

}  // namespace

// An empty clock falls back to the platform's; passing one lets a caller fix the time that
// sessions are judged by.
SessionVault::SessionVault(std::shared_ptr<windows_api::CredentialStore> store, Clock clock)
    : store_(std::move(store)), clock_(clock ? std::move(clock) : Clock(platform::current_unix_seconds)) {}

PlatformOutcome SessionVault::handle_session_command(std::string_view name, nlohmann::json&& request) const {
  const auto operation = operation_of(name);
  if (!operation) return fail(PlatformError::invalid_input());
  auto scope = normalized_scope_of(request);
  // This error is passed on as it is, so a scope that parses but fails validation keeps the
  // validator's own code.
  if (!scope) return fail(scope.error());
  const auto target = session_credential_target(*scope);
  if (!target) return fail(PlatformError::invalid_input());

  switch (*operation) {
    case Operation::Write: {
      auto session = session_rules::parse_session(member_or_null(request, "session"));
      if (!session) return fail(PlatformError::invalid_input());
      // The session is checked against the normalized scope, the same one that names the target
      // and goes into the blob.
      if (auto valid = session_rules::validate_session(*scope, *session, clock_()); !valid) return fail(valid.error());
      auto blob = stored_session_blob(*scope, *session);
      // A blob of exactly the maximum size is still accepted.
      if (blob.size() > windows_api::kMaxCredentialBlobBytes) {
        blob.wipe();
        return fail(PlatformError::invalid_input());
      }
      // Parsing and validation are finished by now, so the lock is held for the store call alone.
      std::lock_guard guard(session_store_lock());
      if (!windows_credentials::write_session_credential(*store_, *target, blob)) {
        return fail(PlatformError::platform_operation_failed());
      }
      return status_reply("stored");
    }
    case Operation::Delete: {
      std::lock_guard guard(session_store_lock());
      if (!windows_credentials::delete_session_credential(*store_, *target)) {
        return fail(PlatformError::platform_operation_failed());
      }
      return status_reply("deleted");
    }
    // Read leaves the switch and continues below, where the lock must span more than one store
    // call.
    case Operation::Read:
      break;
  }

  // Held from the read through the possible delete. Otherwise another thread could store a fresh
  // session in between, and the delete would remove that one.
  std::lock_guard guard(session_store_lock());
  auto read = windows_credentials::read_session_credential(*store_, *target);
  switch (read.kind) {
    case SessionCredentialRead::Kind::Absent:
      return read_reply("absent");
    // A failed read says nothing about the content, so the credential is left in place.
    case SessionCredentialRead::Kind::Failed:
      return fail(PlatformError::platform_operation_failed());
    case SessionCredentialRead::Kind::Blob:
    case SessionCredentialRead::Kind::Unusable:
      break;
  }
  // Both steps must succeed: the blob has to parse, and its session has to pass the check for this
  // scope at the current time. Failing either leads to the delete below.
  if (auto stored = parse_stored_session_blob(read.blob)) {
    if (auto session = check_stored_session(*scope, std::move(*stored), clock_())) {
      return read_reply("available", session_rules::session_to_json(*session));
    }
  }
  // "reauthRequired" is answered only once the unusable credential is gone; if the delete fails,
  // the caller gets the error instead.
  if (!windows_credentials::delete_session_credential(*store_, *target)) {
    return fail(PlatformError::platform_operation_failed());
  }
  return read_reply("reauthRequired");
}

}  // namespace tessavorin::windows_vault
