/*
 * Derives the credential target of a normalized scope and turns sessions into blobs and back.
 * Reading takes two steps: parsing, which consumes the secret buffer, and checking, which takes
 * over the parsed value and compares it with the scope the caller asked for. The target and the
 * blob both carry the account id, backend and schema version, so a blob found under the right
 * target must still name the right scope.
 */
#include "windows_vault/stored_session.h"

#include <sodium.h>

#include <utility>

#include "canonical/canonical_sha256.h"
#include "json/parse.h"
#include "session_rules/session_validation.h"
#include "windows_api/credential_store.h"
#include "windows_credentials/session_credentials.h"

namespace tessavorin::windows_vault {

namespace {

// Room for any blob the rules let through, so that writing it never moves the text.
constexpr std::size_t kBlobTextReserve = 2 * windows_api::kMaxCredentialBlobBytes;

// An absent member reads as null, so the caller's type test refuses it the same way as a member of
// the wrong type. The result refers into the object and lives no longer than that element.
const nlohmann::json& member_or_null(const nlohmann::json& object, const char* name) {
  static const nlohmann::json null_value;
  const auto found = object.find(name);
  return found == object.end() ? null_value : *found;
}

}  // namespace

std::optional<std::string> session_credential_target(const session_rules::Scope& normalized_scope) {
  // These names and values are what gets hashed. Changing one of them gives every scope a new
  // target, and credentials stored under the old one are no longer found.
  const nlohmann::json key = {{"accountId", normalized_scope.account_id},
                              {"backend", normalized_scope.backend},
                              {"schemaVersion", 1}};
  auto digest = canonical::canonical_sha256_hex(key);
  if (!digest) return std::nullopt;
  return std::string(windows_credentials::kSessionTargetPrefix) + *digest;
}

windows_api::SecretBytes stored_session_blob(const session_rules::Scope& normalized_scope,
                                             const session_rules::Session& session) {
  const nlohmann::json stored = {{"accountId", normalized_scope.account_id},
                                 {"backend", normalized_scope.backend},
                                 {"schemaVersion", 1},
                                 {"session", session_rules::session_to_json(session)}};
  std::string text;
  // Growing the string would free a smaller buffer that still holds session text, and the wipe
  // below reaches only the final buffer.
  text.reserve(kBlobTextReserve);
  // Writes straight into the reserved string, where dump() would build a string of its own. The
  // strict handler throws on text that is not UTF-8 instead of altering it.
  nlohmann::detail::serializer<nlohmann::json> writer(
      nlohmann::detail::output_adapter<char, std::string>(text), ' ', nlohmann::json::error_handler_t::strict);
  writer.dump(stored, false, false, 0);
  windows_api::SecretBytes blob(std::string_view{text});
  // A plain memset before the string dies could be optimized away; sodium_memzero is not.
  sodium_memzero(text.data(), text.size());
  return blob;
}

std::optional<nlohmann::json> parse_stored_session_blob(windows_api::SecretBytes& blob) {
  auto parsed = json::parse_json(blob.text(), kMaxStoredSessionDepth);
  blob.wipe();
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::optional<session_rules::Session> check_stored_session(const session_rules::Scope& normalized_scope,
                                                          nlohmann::json&& stored, std::int64_t now) {
  if (!stored.is_object()) return std::nullopt;
  const auto& version = member_or_null(stored, "schemaVersion");
  // The type test comes first because a stored 1.0 would compare equal to 1.
  if (!version.is_number_integer() || version != 1) return std::nullopt;
  const auto& backend = member_or_null(stored, "backend");
  const auto& account_id = member_or_null(stored, "accountId");
  // get_ref throws on a value that is not a string, so the type is tested before it.
  if (!backend.is_string() || backend.get_ref<const std::string&>() != normalized_scope.backend) return std::nullopt;
  if (!account_id.is_string() || account_id.get_ref<const std::string&>() != normalized_scope.account_id) {
    return std::nullopt;
  }
  // Stays null when "session" is absent, which leaves the refusal to parse_session.
  nlohmann::json session_value;
  if (const auto found = stored.find("session"); found != stored.end()) session_value = std::move(*found);
  auto session = session_rules::parse_session(std::move(session_value));
  if (!session) return std::nullopt;
  if (!session_rules::validate_session(normalized_scope, *session, now)) return std::nullopt;
  return std::move(*session);
}

}  // namespace tessavorin::windows_vault
