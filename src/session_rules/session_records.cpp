/*
 * Maps the session records to and from JSON. Each record has a table that pairs JSON member names
 * with struct fields, and a describe() overload that hands out the description built from it; the
 * parse and to_json functions then only name the record type and leave the work to the platform
 * contract's generic reader and writer. Two helpers convert between a write request and its
 * separate scope and session. session_to_json_bytes does not use the tables and sets its member
 * order itself.
 */
#include "session_rules/session_records.h"

namespace tessavorin::session_rules {
namespace {

using platform_contract::describe_record;
using platform_contract::RecordDescription;
using platform_contract::required_member;

// The field is a template argument, so a misspelled field fails to compile, whereas a misspelled
// JSON name only shows when records are read or written.
constexpr std::array kScopeMembers = {
    required_member<&Scope::schema_version>("schemaVersion"),
    required_member<&Scope::backend>("backend"),
    required_member<&Scope::account_id>("accountId"),
};
constexpr auto kScopeDescription = describe_record<Scope>("Scope", kScopeMembers);

constexpr std::array kUserMembers = {
    required_member<&User::id>("id"),
    required_member<&User::email>("email"),
};
constexpr auto kUserDescription = describe_record<User>("User", kUserMembers);

constexpr std::array kSessionMembers = {
    required_member<&Session::token>("token"),
    required_member<&Session::expires_at>("expiresAt"),
    required_member<&Session::user>("user"),
};
constexpr auto kSessionDescription = describe_record<Session>("Session", kSessionMembers);

// The scope's three members lie beside the session here instead of in a nested object, which is
// why split_session_write and join_session_write exist.
constexpr std::array kSessionWriteMembers = {
    required_member<&SessionWrite::schema_version>("schemaVersion"),
    required_member<&SessionWrite::backend>("backend"),
    required_member<&SessionWrite::account_id>("accountId"),
    required_member<&SessionWrite::session>("session"),
};
constexpr auto kSessionWriteDescription = describe_record<SessionWrite>("SessionWrite", kSessionWriteMembers);

}  // namespace

// The argument carries no data and only selects the overload. The descriptions have static
// storage, so the returned references stay valid while the program runs.
const RecordDescription<Scope>& describe(std::type_identity<Scope>) { return kScopeDescription; }
const RecordDescription<User>& describe(std::type_identity<User>) { return kUserDescription; }
const RecordDescription<Session>& describe(std::type_identity<Session>) { return kSessionDescription; }
const RecordDescription<SessionWrite>& describe(std::type_identity<SessionWrite>) { return kSessionWriteDescription; }

ReadResult<Scope> parse_scope(nlohmann::json&& value) { return platform_contract::read_record<Scope>(std::move(value)); }
ReadResult<User> parse_user(nlohmann::json&& value) { return platform_contract::read_record<User>(std::move(value)); }
ReadResult<Session> parse_session(nlohmann::json&& value) {
  return platform_contract::read_record<Session>(std::move(value));
}
ReadResult<SessionWrite> parse_session_write_request(nlohmann::json&& value) {
  return platform_contract::read_record<SessionWrite>(std::move(value));
}

// The schema version goes to the scope alone. The moves take different members of `write`, which
// the caller should not read afterwards.
std::pair<Scope, Session> split_session_write(SessionWrite&& write) {
  return {Scope{write.schema_version, std::move(write.backend), std::move(write.account_id)}, std::move(write.session)};
}

// Reverses split_session_write. The braces fill the fields by position, so a change to their
// declared order must be followed here.
SessionWrite join_session_write(Scope scope, Session session) {
  return {scope.schema_version, std::move(scope.backend), std::move(scope.account_id), std::move(session)};
}

nlohmann::json scope_to_json(const Scope& scope) { return platform_contract::write_record(scope); }
nlohmann::json session_to_json(const Session& session) { return platform_contract::write_record(session); }
nlohmann::json session_write_to_json(const SessionWrite& write) { return platform_contract::write_record(write); }

// Repeats the member names of the tables above, so a renamed or added member has to be changed in
// both places.
std::string session_to_json_bytes(const Session& session) {
  // ordered_json keeps the declared order; its writer escapes exactly as the host's JSON texts
  // do (quotation mark, backslash, \b \t \n \f \r, other controls as \u00xx, the rest as UTF-8).
  // The texts come from the JSON reader, so they are well-formed and nothing is replaced.
  const nlohmann::ordered_json user = {{"id", session.user.id}, {"email", session.user.email}};
  const nlohmann::ordered_json text = {{"token", session.token}, {"expiresAt", session.expires_at}, {"user", user}};
  // An indent of -1 selects the compact form, without line breaks or padding.
  return text.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tessavorin::session_rules
