/*
 * Runs invitation-only accounts and their sessions: it issues email codes, registers, logs in,
 * resets and changes passwords, and renews, lists and ends sessions. A method reads and checks the
 * request body first, then counts rate limits where it has any, then hashes or verifies passwords
 * with no connection held, and last makes its changes in one write transaction through transact.
 * Session tokens and invitation codes are stored as digests, so the plain text is known only when
 * it is created or sent in. Methods that take a Caller expect one built by authenticate and use
 * its ids and expiry as given.
 */
#include "sync_service/auth_service.h"

#include <algorithm>

#include "json/read.h"
#include "sync_service/rate_limits.h"
#include "sync_service/request_body.h"

namespace tessavorin::sync_service {
namespace {

using Reply = ApiResult<nlohmann::json>;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
// A session's last use is written at most this often.
constexpr std::int64_t kLastSeenResolutionMs = kMinute;

// Busy becomes STORAGE_BUSY and every other kind STORAGE_IO. A conflict has a meaning of its own
// only in transact, which tests for it before coming here.
base::Unexpected<ApiError> database_failure(const DbError& error) {
  return error.kind == DbError::Kind::Busy ? storage_busy() : storage_failure();
}

// Runs `work` in a write transaction. A refusal answered by the work is committed (it may have
// counted an attempt); a storage failure rolls everything back.
Reply transact(Database& database, const std::function<DbResult<Reply>(Connection&)>& work) {
  // The result has two layers: the outer DbResult decides between commit and rollback, the inner
  // Reply is what the caller gets. An ApiError inside a successful DbResult is therefore
  // committed.
  auto outcome = with_transaction<Reply>(database, work);
  if (!outcome) {
    // Two requests creating the same row at once: the loser sees a conflict.
    if (outcome.error().kind == DbError::Kind::Conflict) return fail(403, "REGISTRATION_UNAVAILABLE");
    return database_failure(outcome.error());
  }
  return std::move(*outcome);
}

// Wraps a refusal as a successful database outcome, so that transact commits what was written
// before it, such as a spent code attempt. Returning base::unexpected instead would undo those
// writes.
DbResult<Reply> refused(base::Unexpected<ApiError> error) { return Reply(std::move(error)); }

// Shared by start_session and renew, so both answer in the same shape. The token is the plain one,
// which the sessions table does not hold.
nlohmann::json session_reply(const std::string& token, std::int64_t expires_at, const std::string& account_id,
                             const std::string& email) {
  return {{"token", token},
          {"expiresAt", format_instant(expires_at)},
          {"user", {{"id", account_id}, {"email", email}}}};
}

// Lets authenticate turn away malformed tokens before it takes a connection. Lengths 43 and 128
// are both accepted, 42 and 129 are not.
bool is_token_text(std::string_view token) {
  if (token.size() < 43 || token.size() > 128) return false;
  return std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool is_six_digits(std::string_view code) {
  return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

AuthService::AuthService(Database& database, ServiceClock& clock, PasswordHasher& hasher, std::string code_key_hex,
                         AuthLimits limits)
    : database_(database), clock_(clock), hasher_(hasher), code_key_hex_(std::move(code_key_hex)), limits_(limits) {}

nlohmann::json AuthService::capabilities() {
  return {{"registration", "invite_only"}, {"emailVerification", true}, {"passwordReset", true}};
}

// With rate limits switched off nothing is counted and every call passes. The hit is counted
// through the database and not through a transaction's connection, so a later rollback in transact
// does not take it back.
ApiResult<void> AuthService::limit(const char* name, std::int64_t hits, std::int64_t window_ms, const std::string& key) {
  if (!limits_.rate_limits) return {};
  return count_hit(database_, RateLimit{name, hits, window_ms}, key, clock_.now_ms());
}

namespace {

// Checks the latest open code of (email, purpose) and uses it up when it matches. A wrong code
// spends one attempt; an expired or exhausted code is removed. For a registration the code
// must also have been asked for with the same invitation.
DbResult<bool> use_code(Connection& c, const std::string& key_hex, const std::string& email, const std::string& purpose,
                        const std::string& code, const std::string& invitation_hash, std::int64_t now) {
  auto rows = c.query(
      "SELECT code_mac, invitation_hash, expires_at, attempts_left FROM email_codes WHERE email = ? AND purpose = ?",
      {email, purpose});
  if (!rows) return base::unexpected(rows.error());
  if (rows->empty()) return false;
  const auto& row = rows->front();
  // A code is already expired at the exact millisecond of expires_at. An exhausted row is removed
  // here, on the call after the one that spent the last attempt.
  if (row.integer(2) <= now || row.integer(3) <= 0) {
    if (auto gone = c.query("DELETE FROM email_codes WHERE email = ? AND purpose = ?", {email, purpose}); !gone) {
      return base::unexpected(gone.error());
    }
    return false;
  }
  // The digest must cover the same fields in the same order as in request_email_code, or no code
  // would ever match. Including the purpose and the address ties a code to both: one mailed for a
  // reset does not fit a registration.
  const auto mac = keyed_digest(key_hex, {purpose, email, code});
  // If the digest cannot be computed, mac is empty and the code counts as wrong, which spends an
  // attempt like any other mismatch.
  const bool matches = is_six_digits(code) && mac && same_secret(*mac, row.text(0)) &&
                       row.optional_text(1).value_or("") == invitation_hash;
  if (!matches) {
    // With 2 attempts left, two wrong codes bring the count to 0, and the third call deletes the
    // row and fails even if its code is right. The count survives only if the caller commits,
    // hence refused in the callers.
    if (auto spent = c.query("UPDATE email_codes SET attempts_left = attempts_left - 1 WHERE email = ? AND purpose = ?",
                             {email, purpose});
        !spent) {
      return base::unexpected(spent.error());
    }
    return false;
  }
  // A code works once. The delete belongs to the caller's transaction, so if a later step there
  // fails and rolls back, the code can be used again.
  if (auto used = c.query("DELETE FROM email_codes WHERE email = ? AND purpose = ?", {email, purpose}); !used) {
    return base::unexpected(used.error());
  }
  return true;
}

// Starts a session, first ending expired ones and the least recently used beyond the cap.
DbResult<nlohmann::json> start_session(Connection& c, const AuthLimits& limits, const std::string& account_id,
                                       const std::string& email, std::int64_t now) {
  // Makes room before the insert: it keeps the cap minus one live sessions, so the new one brings
  // the account to the cap at most. With a cap of 3 and four live sessions, the two most recently
  // used stay. The id settles ties in last_seen_at, which keeps the choice definite.
  auto pruned = c.query(
      "DELETE FROM sessions WHERE account_id = ? AND (expires_at <= ? OR id NOT IN ("
      "SELECT id FROM sessions WHERE account_id = ? AND expires_at > ? ORDER BY last_seen_at DESC, id DESC LIMIT ?))",
      {account_id, now, account_id, now, std::int64_t{kMaxSessionsPerAccount - 1}});
  if (!pruned) return base::unexpected(pruned.error());
  const std::string token = random_token();
  const std::int64_t cap = now + limits.session_absolute_ms;
  // The sliding end may not pass the absolute one. With a sliding span of 30 and an absolute span
  // of 20, a session started at 100 expires at 120. The cap is stored beside it, because renew
  // measures against the cap and not against the creation time.
  const std::int64_t expires = std::min(now + limits.session_sliding_ms, cap);
  auto inserted = c.query(
      "INSERT INTO sessions (id, account_id, token_hash, created_at, last_seen_at, expires_at, expires_cap) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {random_uuid(), account_id, token_digest(token), now, now, expires, cap});
  if (!inserted) return base::unexpected(inserted.error());
  return session_reply(token, expires, account_id, email);
}

// Leaves the account with no session and no open code after its password changed. Codes are
// deleted by address without regard to purpose, so a reset code mailed earlier cannot change the
// password again.
DbResult<void> end_all_sessions_and_codes(Connection& c, const std::string& account_id, const std::string& email) {
  if (auto ended = c.query("DELETE FROM sessions WHERE account_id = ?", {account_id}); !ended) {
    return base::unexpected(ended.error());
  }
  if (auto voided = c.query("DELETE FROM email_codes WHERE email = ?", {email}); !voided) {
    return base::unexpected(voided.error());
  }
  return {};
}

}  // namespace

// Issues a code for a registration or a reset. The answer is the same whether or not a code was
// created, so it does not tell if the address has an account or the invitation is open.
ApiResult<nlohmann::json> AuthService::request_email_code(const std::string& body, const std::string& peer) {
  auto request = read_object(body, {"purpose", "email", "invitationCode"});
  if (!request) return base::unexpected(request.error());
  auto purpose = text_member(*request, "purpose");
  if (!purpose) return base::unexpected(purpose.error());
  if (*purpose != "register" && *purpose != "reset") return invalid_input("purpose");
  auto email_text = text_member(*request, "email");
  if (!email_text) return base::unexpected(email_text.error());
  auto email = normalized_email(*email_text, "email");
  if (!email) return base::unexpected(email.error());
  std::string invitation_hash;
  if (*purpose == "register") {
    auto invitation = text_member(*request, "invitationCode");
    if (!invitation) return base::unexpected(invitation.error());
    // From here on only the digest is used, because the invitations table is keyed by it.
    invitation_hash = token_digest(*invitation);
  } else if (json::find_member(*request, "invitationCode")) {
    // A reset takes no invitation, and sending one is refused instead of ignored.
    return invalid_input("invitationCode");
  }
  // The limit per peer comes before the limit per address, so a peer that is over its own limit
  // does not use up the 5 requests that an address has in 15 minutes.
  if (auto allowed = limit("code-address", 30, kHour, peer); !allowed) return base::unexpected(allowed.error());
  // The limit is keyed by the digest of the normalized address, so spellings that normalize alike
  // share one count and the plain address is not passed on as a key.
  if (auto allowed = limit("code-email", 5, 15 * kMinute, token_digest(*email)); !allowed) {
    return base::unexpected(allowed.error());
  }
  const std::int64_t now = clock_.now_ms();
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    auto account = c.query("SELECT id FROM accounts WHERE email = ?", {*email});
    if (!account) return base::unexpected(account.error());
    // A reset needs an existing account. A registration replaces this below with the opposite
    // test, no account yet, together with an unused and unexpired invitation.
    bool eligible = !account->empty();
    if (*purpose == "register") {
      auto invitation = c.query("SELECT code_hash FROM invitations WHERE code_hash = ? AND used_at IS NULL AND expires_at > ?",
                                {invitation_hash, now});
      if (!invitation) return base::unexpected(invitation.error());
      eligible = account->empty() && !invitation->empty();
    }
    if (eligible) {
      const std::string code = random_email_code();
      const auto mac = keyed_digest(code_key_hex_, {*purpose, *email, code});
      if (!mac) return base::unexpected(DbError{DbError::Kind::Io, "bad server key"});
      // There is one row per address and purpose. A repeated request overwrites it, so the code
      // mailed before stops working and the attempts start again from the full number.
      auto stored = c.query(
          "INSERT INTO email_codes (email, purpose, code_mac, invitation_hash, expires_at, attempts_left) "
          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (email, purpose) DO UPDATE SET code_mac = excluded.code_mac, "
          "invitation_hash = excluded.invitation_hash, expires_at = excluded.expires_at, "
          "attempts_left = excluded.attempts_left",
          {*email, *purpose, *mac, invitation_hash.empty() ? DbValue{} : DbValue{invitation_hash},
           now + limits_.code_lifetime_ms, std::int64_t{limits_.code_attempts}});
      if (!stored) return base::unexpected(stored.error());
      const std::string subject = *purpose == "register" ? "Tessavorin 注册验证码" : "Tessavorin 重置密码验证码";
      const std::string text = "你的验证码是 " + code + "，10 分钟内有效。如果不是你本人操作，请忽略这封邮件。";
      // The mail is queued in the same transaction as the code, so neither is stored without the
      // other. Only the mail text carries the plain code, email_codes has its digest.
      auto mailed = c.query("INSERT INTO mail_outbox (id, recipient, subject, body, created_at) VALUES (?, ?, ?, ?, ?)",
                            {random_uuid(), *email, subject, text, now});
      if (!mailed) return base::unexpected(mailed.error());
    }
    return Reply(nlohmann::json{{"accepted", true}});
  });
}

// Creates an account from an open invitation and a mailed code, and logs it in at once. The
// invitation is tested twice: early to refuse cheaply, and again in the transaction, where the
// result counts.
ApiResult<nlohmann::json> AuthService::register_account(const std::string& body, const std::string& peer) {
  auto request = read_object(body, {"email", "password", "invitationCode", "verificationCode"});
  if (!request) return base::unexpected(request.error());
  auto email_text = text_member(*request, "email");
  if (!email_text) return base::unexpected(email_text.error());
  auto email = normalized_email(*email_text, "email");
  if (!email) return base::unexpected(email.error());
  auto password = text_member(*request, "password");
  if (!password) return base::unexpected(password.error());
  if (auto fits = check_new_password(*password, "password"); !fits) return base::unexpected(fits.error());
  auto invitation = text_member(*request, "invitationCode");
  if (!invitation) return base::unexpected(invitation.error());
  auto code = text_member(*request, "verificationCode");
  if (!code) return base::unexpected(code.error());
  if (auto allowed = limit("register-address", 10, kHour, peer); !allowed) return base::unexpected(allowed.error());

  const std::string invitation_hash = token_digest(*invitation);
  {
    // Looks at the invitation before the costly password hash. The block ends the lease, so no
    // connection is held while hashing. The answer may be out of date by the time the transaction
    // runs, which is why the claim there repeats both conditions.
    auto lease = database_.acquire();
    if (!lease) return database_failure(lease.error());
    auto open = (*lease)->query("SELECT code_hash FROM invitations WHERE code_hash = ? AND used_at IS NULL AND expires_at > ?",
                                {invitation_hash, clock_.now_ms()});
    if (!open) return database_failure(open.error());
    if (open->empty()) return fail(403, "REGISTRATION_UNAVAILABLE");
  }
  auto password_hash = hasher_.hash(*password);
  // A hasher that gives no result is reported as STORAGE_BUSY with status 503, the same answer as
  // a busy database.
  if (!password_hash) return storage_busy();
  // The time is read after the hash, so the expiry of the code and the invitation is judged close
  // to the moment of the write and not at the start of the request.
  const std::int64_t now = clock_.now_ms();
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    // The code is used before the invitation is claimed. A wrong code leaves through refused,
    // which commits the spent attempt while the invitation is still unclaimed.
    auto valid = use_code(c, code_key_hex_, *email, "register", *code, invitation_hash, now);
    if (!valid) return base::unexpected(valid.error());
    if (!*valid) return refused(fail(400, "INVALID_VERIFICATION_CODE", "verificationCode"));
    const std::string account_id = random_uuid();
    // The used_at IS NULL condition makes the claim exclusive: of two requests with the same
    // invitation, one gets a row back and the other gets none.
    auto claimed = c.query(
        "UPDATE invitations SET used_at = ?, account_id = ? WHERE code_hash = ? AND used_at IS NULL AND expires_at > ? "
        "RETURNING code_hash",
        {now, account_id, invitation_hash, now});
    if (!claimed) return base::unexpected(claimed.error());
    auto taken = c.query("SELECT id FROM accounts WHERE email = ?", {*email});
    if (!taken) return base::unexpected(taken.error());
    // Fails as a conflict instead of a refusal, so the rollback restores the code and the
    // invitation claimed above. transact then answers 403 REGISTRATION_UNAVAILABLE, the same as
    // the early check.
    if (claimed->empty() || !taken->empty()) return base::unexpected(DbError{DbError::Kind::Conflict, "taken"});
    auto created = c.query("INSERT INTO accounts (id, email, password_hash, created_at) VALUES (?, ?, ?, ?)",
                           {account_id, *email, *password_hash, now});
    if (!created) return base::unexpected(created.error());
    auto session = start_session(c, limits_, account_id, *email, now);
    if (!session) return base::unexpected(session.error());
    return Reply(std::move(*session));
  });
}

// Verifies the password against the stored hash and starts a session. Both limits count a login
// before its password is known to be right, so successful logins use them up too: 30 per peer in 5
// minutes and 10 per address in 15.
ApiResult<nlohmann::json> AuthService::login(const std::string& body, const std::string& peer) {
  auto request = read_object(body, {"email", "password"});
  if (!request) return base::unexpected(request.error());
  auto email_text = text_member(*request, "email");
  if (!email_text) return base::unexpected(email_text.error());
  auto password = text_member(*request, "password");
  if (!password) return base::unexpected(password.error());
  auto email = normalized_email(*email_text, "email");
  if (!email) return base::unexpected(email.error());
  if (auto allowed = limit("login-address", 30, 5 * kMinute, peer); !allowed) return base::unexpected(allowed.error());
  if (auto allowed = limit("login-email", 10, 15 * kMinute, token_digest(*email)); !allowed) {
    return base::unexpected(allowed.error());
  }
  std::optional<std::string> account_id;
  std::optional<std::string> stored_hash;
  {
    // Copies the id and hash out of the row so that the connection goes back before the slow
    // verification.
    auto lease = database_.acquire();
    if (!lease) return database_failure(lease.error());
    auto account = (*lease)->query("SELECT id, password_hash FROM accounts WHERE email = ?", {*email});
    if (!account) return database_failure(account.error());
    if (!account->empty()) {
      account_id = account->front().text(0);
      stored_hash = account->front().text(1);
    }
  }
  // verify is called with a null hash when the address has no account, and both cases give the
  // same answer. The lines below dereference stored_hash and account_id, so they depend on verify
  // refusing that null.
  if (!hasher_.verify(stored_hash ? &*stored_hash : nullptr, *password)) return fail(401, "INVALID_CREDENTIALS");
  std::optional<std::string> rehashed;
  // Renews an outdated hash while the plain password is at hand. If hashing gives nothing,
  // rehashed stays empty and the login goes on with the old hash.
  if (hasher_.needs_rehash(*stored_hash)) rehashed = hasher_.hash(*password);
  const std::int64_t now = clock_.now_ms();
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    if (rehashed) {
      // Comparing with the hash read earlier keeps this from overwriting a password changed in the
      // meantime; in that case the update matches no row.
      auto updated = c.query("UPDATE accounts SET password_hash = ? WHERE id = ? AND password_hash = ?",
                             {*rehashed, *account_id, *stored_hash});
      if (!updated) return base::unexpected(updated.error());
    }
    auto session = start_session(c, limits_, *account_id, *email, now);
    if (!session) return base::unexpected(session.error());
    return Reply(std::move(*session));
  });
}

// Sets a new password on the strength of a mailed code alone. The password rules are tested before
// the limit and the code, so an unfit password costs neither a counted request nor an attempt.
ApiResult<nlohmann::json> AuthService::reset_password(const std::string& body, const std::string& peer) {
  auto request = read_object(body, {"email", "verificationCode", "newPassword"});
  if (!request) return base::unexpected(request.error());
  auto email_text = text_member(*request, "email");
  if (!email_text) return base::unexpected(email_text.error());
  auto email = normalized_email(*email_text, "email");
  if (!email) return base::unexpected(email.error());
  auto code = text_member(*request, "verificationCode");
  if (!code) return base::unexpected(code.error());
  auto password = text_member(*request, "newPassword");
  if (!password) return base::unexpected(password.error());
  if (auto fits = check_new_password(*password, "newPassword"); !fits) return base::unexpected(fits.error());
  if (auto allowed = limit("reset-address", 30, kHour, peer); !allowed) return base::unexpected(allowed.error());
  // Hashed before the transaction, so the write transaction does not stay open for the length of a
  // hash. The price is a hash spent even when the code turns out wrong.
  auto password_hash = hasher_.hash(*password);
  if (!password_hash) return storage_busy();
  const std::int64_t now = clock_.now_ms();
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    auto valid = use_code(c, code_key_hex_, *email, "reset", *code, "", now);
    if (!valid) return base::unexpected(valid.error());
    if (!*valid) return refused(fail(400, "INVALID_VERIFICATION_CODE", "verificationCode"));
    // RETURNING serves two ends: it shows whether the account exists and supplies the id needed to
    // end its sessions.
    auto account = c.query("UPDATE accounts SET password_hash = ? WHERE email = ? RETURNING id", {*password_hash, *email});
    if (!account) return base::unexpected(account.error());
    // A missing account reads like a wrong code to the client. Going through refused commits the
    // transaction, so the code remains used.
    if (account->empty()) return refused(fail(400, "INVALID_VERIFICATION_CODE", "verificationCode"));
    if (auto ended = end_all_sessions_and_codes(c, account->front().text(0), *email); !ended) {
      return base::unexpected(ended.error());
    }
    return Reply(nlohmann::json{{"reset", true}});
  });
}

// Turns an Authorization header into a Caller. The seven characters tested are the scheme and its
// space, compared without regard to case, so "BEARER " passes too. The length test keeps substr(7)
// within range, and a header of exactly seven characters gives an empty token, which is_token_text
// refuses.
ApiResult<Caller> AuthService::authenticate(const std::string* authorization) {
  if (!authorization || authorization->size() < 7) return unauthenticated();
  std::string scheme = authorization->substr(0, 7);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string token = authorization->substr(7);
  if (scheme != "bearer " || !is_token_text(token)) return unauthenticated();
  const std::int64_t now = clock_.now_ms();
  auto lease = database_.acquire();
  if (!lease) return database_failure(lease.error());
  auto rows = (*lease)->query(
      "SELECT s.id, s.account_id, a.email, s.expires_at, s.expires_cap, s.last_seen_at FROM sessions s "
      "JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?",
      {token_digest(token)});
  if (!rows) return database_failure(rows.error());
  // An unknown token and an expired session give the same answer. The session ends at the very
  // millisecond of expires_at.
  if (rows->empty() || rows->front().integer(3) <= now) return unauthenticated();
  const auto& row = rows->front();
  // The plain token is kept in the Caller because renew sends it back and the database has only
  // its digest.
  Caller caller{row.text(0), row.text(1), row.text(2), token, row.integer(3), row.integer(4)};
  // Spares a write on most closely spaced requests. With a last use at 1000000, a request at
  // 1059999 writes nothing and one at 1060000 does.
  if (row.integer(5) + kLastSeenResolutionMs <= now) {
    // A failure here only leaves the last use older; the request goes on.
    (void)(*lease)->query("UPDATE sessions SET last_seen_at = ? WHERE id = ?", {now, caller.session_id});
  }
  return caller;
}

// Extends the caller's session under the same token; no new one is issued.
ApiResult<nlohmann::json> AuthService::renew(const Caller& caller, const std::string& body) {
  if (auto request = read_object(body, {}); !request) return base::unexpected(request.error());
  const std::int64_t now = clock_.now_ms();
  // Slides the end forward, up to the cap, and does not shorten it. With an expiry of 700 and a
  // cap of 800, a sliding end of 900 gives 800, and one of 600 leaves 700.
  const std::int64_t expires =
      std::max(caller.expires_at, std::min(now + limits_.session_sliding_ms, caller.expires_cap));
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    auto updated = c.query("UPDATE sessions SET expires_at = ?, last_seen_at = ? WHERE id = ? RETURNING id",
                           {expires, now, caller.session_id});
    if (!updated) return base::unexpected(updated.error());
    // The session may have been ended since authenticate read it. The update then finds no row,
    // and the caller is told to log in again.
    if (updated->empty()) return refused(unauthenticated());
    return Reply(session_reply(caller.token, expires, caller.account_id, caller.email));
  });
}

// Lists the account's live sessions, most recently used first. Expired rows can still be in the
// table, since they are pruned when a session starts, so the query filters them out.
ApiResult<nlohmann::json> AuthService::sessions(const Caller& caller) {
  auto lease = database_.acquire();
  if (!lease) return database_failure(lease.error());
  auto rows = (*lease)->query(
      "SELECT id, created_at, last_seen_at, expires_at FROM sessions WHERE account_id = ? AND expires_at > ? "
      "ORDER BY last_seen_at DESC, id LIMIT ?",
      {caller.account_id, clock_.now_ms(), std::int64_t{kMaxSessionsPerAccount}});
  if (!rows) return database_failure(rows.error());
  nlohmann::json list = nlohmann::json::array();
  for (const auto& row : *rows) {
    list.push_back({{"id", row.text(0)},
                    {"createdAt", format_instant(row.integer(1))},
                    {"lastSeenAt", format_instant(row.integer(2))},
                    {"expiresAt", format_instant(row.integer(3))},
                    {"current", row.text(0) == caller.session_id}});
  }
  return nlohmann::json{{"sessions", std::move(list)}};
}

ApiResult<nlohmann::json> AuthService::revoke(const Caller& caller, const std::string& body) {
  auto request = read_object(body, {"sessionId"});
  if (!request) return base::unexpected(request.error());
  auto text = text_member(*request, "sessionId");
  if (!text) return base::unexpected(text.error());
  const auto id = uuid_text(*text);
  if (!id) return fail(400, "INVALID_UUID", "sessionId");
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    // The account condition confines this to the caller's own sessions. Another account's id and
    // an unknown one both answer revoked false. The caller may name the current session, which
    // ends it.
    auto ended = c.query("DELETE FROM sessions WHERE id = ? AND account_id = ? RETURNING id", {*id, caller.account_id});
    if (!ended) return base::unexpected(ended.error());
    return Reply(nlohmann::json{{"revoked", !ended->empty()}});
  });
}

// Confirms the password of someone already logged in, for revoke_others and change_password. Both
// share one limit of 10 tries in 15 minutes per account, and correct passwords count as well. A
// wrong one answers 403 with the field name, unlike the 401 of login, because the session itself
// is still valid.
ApiResult<void> AuthService::check_password(const std::string& account_id, const std::string& password) {
  if (auto allowed = limit("password-account", 10, 15 * kMinute, account_id); !allowed) {
    return base::unexpected(allowed.error());
  }
  std::optional<std::string> stored;
  {
    auto lease = database_.acquire();
    if (!lease) return database_failure(lease.error());
    auto rows = (*lease)->query("SELECT password_hash FROM accounts WHERE id = ?", {account_id});
    if (!rows) return database_failure(rows.error());
    if (!rows->empty()) stored = rows->front().text(0);
  }
  if (!hasher_.verify(stored ? &*stored : nullptr, password)) return fail(403, "INVALID_CREDENTIALS", "currentPassword");
  return {};
}

ApiResult<nlohmann::json> AuthService::revoke_others(const Caller& caller, const std::string& body) {
  auto request = read_object(body, {"currentPassword"});
  if (!request) return base::unexpected(request.error());
  auto password = text_member(*request, "currentPassword");
  if (!password) return base::unexpected(password.error());
  if (auto checked = check_password(caller.account_id, *password); !checked) return base::unexpected(checked.error());
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    // Spares the session that made the request. The reply is the same when there was no other
    // session to end.
    auto ended = c.query("DELETE FROM sessions WHERE account_id = ? AND id <> ?", {caller.account_id, caller.session_id});
    if (!ended) return base::unexpected(ended.error());
    return Reply(nlohmann::json{{"revoked", true}});
  });
}

ApiResult<nlohmann::json> AuthService::change_password(const Caller& caller, const std::string& body) {
  auto request = read_object(body, {"currentPassword", "newPassword"});
  if (!request) return base::unexpected(request.error());
  auto current = text_member(*request, "currentPassword");
  if (!current) return base::unexpected(current.error());
  auto next = text_member(*request, "newPassword");
  if (!next) return base::unexpected(next.error());
  // Tested before the current password, so an unfit new one does not use up a try of the shared
  // limit.
  if (auto fits = check_new_password(*next, "newPassword"); !fits) return base::unexpected(fits.error());
  if (auto checked = check_password(caller.account_id, *current); !checked) return base::unexpected(checked.error());
  auto password_hash = hasher_.hash(*next);
  if (!password_hash) return storage_busy();
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    auto updated = c.query("UPDATE accounts SET password_hash = ? WHERE id = ?", {*password_hash, caller.account_id});
    if (!updated) return base::unexpected(updated.error());
    // This ends the caller's session too, so the client has to log in with the new password. Doing
    // it in the transaction of the update means no old session outlives the change.
    if (auto ended = end_all_sessions_and_codes(c, caller.account_id, caller.email); !ended) {
      return base::unexpected(ended.error());
    }
    return Reply(nlohmann::json{{"changed", true}});
  });
}

ApiResult<nlohmann::json> AuthService::logout(const Caller& caller, const std::string& body) {
  if (auto request = read_object(body, {}); !request) return base::unexpected(request.error());
  return transact(database_, [&](Connection& c) -> DbResult<Reply> {
    // Deleting a session that is already gone still counts as logged out, so repeating the
    // statement does no harm.
    auto ended = c.query("DELETE FROM sessions WHERE id = ?", {caller.session_id});
    if (!ended) return base::unexpected(ended.error());
    return Reply(nlohmann::json{{"loggedOut", true}});
  });
}

// Returns the plain code once; the table gets its digest, so a lost code cannot be read back.
// Registration finds the invitation by computing the same digest.
ApiResult<std::string> AuthService::create_invitation() {
  const std::string code = random_token();
  const std::int64_t now = clock_.now_ms();
  auto stored = with_transaction<DbRows>(database_, [&](Connection& c) {
    return c.query("INSERT INTO invitations (code_hash, created_at, expires_at) VALUES (?, ?, ?)",
                   {token_digest(code), now, now + limits_.invitation_lifetime_ms});
  });
  if (!stored) return database_failure(stored.error());
  return code;
}

// Gets the key for the digests of emailed codes, making it on first use. The insert gives way to
// an existing row and the select reads whichever value is stored, so processes starting together
// end up with the same key. Replacing that row would make every open code fail to match.
DbResult<std::string> load_code_key(Database& database) {
  return with_transaction<std::string>(database, [](Connection& c) -> DbResult<std::string> {
    auto made = c.query("INSERT INTO server_keys (name, value) VALUES ('email-code', ?) ON CONFLICT (name) DO NOTHING",
                        {random_key_hex()});
    if (!made) return base::unexpected(made.error());
    auto key = c.query("SELECT value FROM server_keys WHERE name = 'email-code'");
    if (!key) return base::unexpected(key.error());
    if (key->empty()) return base::unexpected(DbError{DbError::Kind::Io, "no server key"});
    return key->front().text(0);
  });
}

}  // namespace tessavorin::sync_service
