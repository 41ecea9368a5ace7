// The records of a stored session and of the session commands' requests: `Scope` (the key of a
// stored session: schema version, backend, account id), `User`, `Session` (token, expiry,
// user) and `SessionWrite` (a scope with the session to store). Read by the shared record
// reader (every member required, none null, nothing undeclared; object or array form) and
// written back as JSON object values. Reading applies none of the session rules
// (session_validation.h).
//
// Used by the platform contract and again by the session vault. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform_fields/record_codec.h"

namespace tessavorin::session_rules {

template <class T>
using ReadResult = platform_contract::ReadResult<T>;

struct Scope {
  std::uint32_t schema_version = 0;
  std::string backend;
  std::string account_id;

  bool operator==(const Scope&) const = default;
};

struct User {
  std::string id;
  std::string email;

  bool operator==(const User&) const = default;
};

struct Session {
  std::string token;
  std::string expires_at;  // RFC 3339, kept exactly as received
  User user;

  bool operator==(const Session&) const = default;
};

struct SessionWrite {
  std::uint32_t schema_version = 0;
  std::string backend;
  std::string account_id;
  Session session;
};

const platform_contract::RecordDescription<Scope>& describe(std::type_identity<Scope>);
const platform_contract::RecordDescription<User>& describe(std::type_identity<User>);
const platform_contract::RecordDescription<Session>& describe(std::type_identity<Session>);
const platform_contract::RecordDescription<SessionWrite>& describe(std::type_identity<SessionWrite>);

// Readers, each taking the value over.
ReadResult<Scope> parse_scope(nlohmann::json&& value);
ReadResult<User> parse_user(nlohmann::json&& value);
ReadResult<Session> parse_session(nlohmann::json&& value);
ReadResult<SessionWrite> parse_session_write_request(nlohmann::json&& value);

// A write request split into its scope members and its session, and joined again.
std::pair<Scope, Session> split_session_write(SessionWrite&& write);
SessionWrite join_session_write(Scope scope, Session session);

// JSON object values; their members stand in byte order of their names.
nlohmann::json scope_to_json(const Scope& scope);
nlohmann::json session_to_json(const Session& session);
nlohmann::json session_write_to_json(const SessionWrite& write);

// The session as compact JSON text, members in declared order:
// {"token":…,"expiresAt":…,"user":{"id":…,"email":…}}. Measured by the session size limit.
std::string session_to_json_bytes(const Session& session);

}  // namespace tessavorin::session_rules
