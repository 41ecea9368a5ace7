// The account flows the page runs, against the running service over HTTPS.
#include <gtest/gtest.h>

#include <regex>

#include "running_service.h"

namespace tessavorin::sync_service::testing {
namespace {

// Both passwords are longer than the minimum of 12 characters, and they differ, so either can
// stand in as the wrong password for an account that uses the other.
constexpr const char* kPassword = "correct horse battery";
constexpr const char* kNewPassword = "another long passphrase";

// The page's Session check: exactly token, expiresAt and user {id, email}.
void expect_session_shape(const nlohmann::json& session, const std::string& email) {
  // Fields are read with an empty default, so a missing one fails its pattern with a normal test
  // failure. The size checks catch extra fields.
  ASSERT_TRUE(session.is_object());
  EXPECT_EQ(session.size(), 3u) << session.dump();
  EXPECT_TRUE(std::regex_match(session.value("token", ""), std::regex("[A-Za-z0-9_-]{43,128}")));
  // The fixed width, always in UTC, means that two of these times can be compared as plain
  // strings, which the renewal tests rely on.
  EXPECT_TRUE(std::regex_match(session.value("expiresAt", ""),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")));
  ASSERT_TRUE(session.contains("user") && session["user"].is_object());
  EXPECT_EQ(session["user"].size(), 2u);
  // A UUID in lower case: the third group starts with a version digit from 1 to 8 and the fourth
  // with the variant digit 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(session["user"].value("id", ""),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(session["user"].value("email", ""), email);
}

class AuthFlow : public ::testing::Test {
 protected:
  // The tests share the running service, so each one resets it to start without the accounts, mail
  // and counters of the test before.
  void SetUp() override { reset_service(); }
  HttpsClient& client() { return service_under_test().client; }
  // Listing sessions serves as a probe for a token: 200 while its session lives and 401 once it
  // has ended.
  long status_with(const std::string& token) { return client().get("/v1/auth/sessions", token).status; }
};

TEST_F(AuthFlow, CapabilitiesNameInvitationOnlyRegistration) {
  const auto answer = client().get("/v1/auth/capabilities");
  ASSERT_EQ(answer.status, 200);
  // The whole body is compared, so an added field fails the test as well.
  EXPECT_EQ(answer.json(),
            nlohmann::json({{"registration", "invite_only"}, {"emailVerification", true}, {"passwordReset", true}}));
}

TEST_F(AuthFlow, RegisterLoginRenewListRevokeAndLogout) {
  // Registered in mixed case to show that the address is stored and returned in lower case.
  const auto first = register_account("Ada@Example.com", kPassword);
  expect_session_shape(first, "ada@example.com");
  const std::string token1 = first.value("token", "");

  // The invitation is used up.
  const auto again = client().post("/v1/auth/register", {{"email", "other@example.com"},
                                                          {"password", kPassword},
                                                          {"invitationCode", "unknown-invitation"},
                                                          {"verificationCode", "000000"}});
  // An invitation code the service does not know gives 403, unlike a wrong mailed code with a good
  // invitation, which gives 400 and INVALID_VERIFICATION_CODE.
  EXPECT_EQ(again.status, 403);
  EXPECT_EQ(again.json().value("code", ""), "REGISTRATION_UNAVAILABLE");

  const auto second = login("ada@example.com", kPassword);
  expect_session_shape(second, "ada@example.com");
  // A second login opens another session of the same user: the user id stays and the token
  // differs.
  EXPECT_EQ(second["user"]["id"], first["user"]["id"]);
  const std::string token2 = second.value("token", "");
  EXPECT_NE(token1, token2);

  // Renewal keeps the token and never shortens the expiry; a day later it extends it.
  const auto renewed = client().post("/v1/auth/renew", nlohmann::json::object(), token1);
  ASSERT_EQ(renewed.status, 200);
  expect_session_shape(renewed.json(), "ada@example.com");
  EXPECT_EQ(renewed.json()["token"], token1);
  // Not a strict comparison, because hardly any time has passed and the expiry may be unchanged.
  // After the clock moves on by a day the check below is strict.
  EXPECT_GE(renewed.json().value("expiresAt", ""), first.value("expiresAt", ""));
  advance_clock_ms(24LL * 3600 * 1000);
  const auto later = client().post("/v1/auth/renew", nlohmann::json::object(), token1);
  ASSERT_EQ(later.status, 200);
  EXPECT_GT(later.json().value("expiresAt", ""), renewed.json().value("expiresAt", ""));

  // Two sessions, one of them current.
  const auto list = client().get("/v1/auth/sessions", token1);
  ASSERT_EQ(list.status, 200);
  const auto sessions = list.json()["sessions"];
  ASSERT_EQ(sessions.size(), 2u);
  std::string other_id;
  int current = 0;
  for (const auto& entry : sessions) {
    EXPECT_EQ(entry.size(), 5u);
    // The flag marks the session whose token made the request, so the entry without it is the one
    // token2 belongs to.
    if (entry["current"] == true) {
      ++current;
    } else {
      other_id = entry.value("id", "");
    }
  }
  EXPECT_EQ(current, 1);

  const auto not_an_id = client().post("/v1/auth/sessions/revoke", {{"sessionId", "not-a-session-id"}}, token1);
  // A malformed id is refused by name of the field, and the answer differs from that of a failed
  // login or a missing session.
  EXPECT_EQ(not_an_id.json(), nlohmann::json({{"code", "INVALID_UUID"}, {"field", "sessionId"}}));

  // Revoking the other session ends token2 only.
  ASSERT_EQ(client().post("/v1/auth/sessions/revoke", {{"sessionId", other_id}}, token1).status, 200);
  EXPECT_EQ(status_with(token2), 401);
  EXPECT_EQ(status_with(token1), 200);

  // Revoke-others needs the current password.
  const std::string token3 = login("ada@example.com", kPassword).value("token", "");
  const auto wrong = client().post("/v1/auth/sessions/revoke-others", {{"currentPassword", "not the password"}}, token1);
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.json().value("code", ""), "INVALID_CREDENTIALS");
  // The refused request must not have ended anything.
  EXPECT_EQ(status_with(token3), 200);
  ASSERT_EQ(client().post("/v1/auth/sessions/revoke-others", {{"currentPassword", kPassword}}, token1).status, 200);
  EXPECT_EQ(status_with(token3), 401);
  // The session that asks is spared.
  EXPECT_EQ(status_with(token1), 200);

  ASSERT_EQ(client().post("/v1/auth/logout", nlohmann::json::object(), token1).status, 200);
  const auto after = client().get("/v1/auth/sessions", token1);
  EXPECT_EQ(after.status, 401);
  EXPECT_EQ(after.json().value("code", ""), "UNAUTHENTICATED");
}

TEST_F(AuthFlow, RegistrationNeedsTheCodeMailedForThatInvitation) {
  const std::string invitation = new_invitation();
  const std::string other_invitation = new_invitation();
  ASSERT_EQ(client()
                .post("/v1/auth/email-code",
                      {{"purpose", "register"}, {"email", "bo@example.com"}, {"invitationCode", invitation}})
                .status,
            200);
  const std::string code = last_mailed_code("bo@example.com");
  ASSERT_EQ(code.size(), 6u);
  // Guaranteed to differ from the mailed code, even when that code happens to be 000000.
  const std::string wrong = code == "000000" ? "000001" : "000000";
  const auto refused = client().post("/v1/auth/register", {{"email", "bo@example.com"},
                                                            {"password", kPassword},
                                                            {"invitationCode", invitation},
                                                            {"verificationCode", wrong}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.json().value("code", ""), "INVALID_VERIFICATION_CODE");
  // The code belongs to the first invitation.
  const auto crossed = client().post("/v1/auth/register", {{"email", "bo@example.com"},
                                                            {"password", kPassword},
                                                            {"invitationCode", other_invitation},
                                                            {"verificationCode", code}});
  EXPECT_EQ(crossed.json().value("code", ""), "INVALID_VERIFICATION_CODE");
  // The two refused attempts used up neither the code nor the invitation, so the right combination
  // still works.
  const auto accepted = client().post("/v1/auth/register", {{"email", "bo@example.com"},
                                                             {"password", kPassword},
                                                             {"invitationCode", invitation},
                                                             {"verificationCode", code}});
  EXPECT_EQ(accepted.status, 200) << accepted.body;
  // A registered address gets no further code and cannot register again.
  ASSERT_EQ(client()
                .post("/v1/auth/email-code",
                      {{"purpose", "register"}, {"email", "bo@example.com"}, {"invitationCode", other_invitation}})
                .json(),
            nlohmann::json({{"accepted", true}}));
  EXPECT_EQ(mail_count("bo@example.com"), 1u);
}

TEST_F(AuthFlow, CodeRequestsNeverTellWhetherAnAddressIsRegistered) {
  register_account("known@example.com", kPassword);
  // Each address gets the same two requests and must get the same replies. The register request
  // names an invitation that does not exist, and the reply does not reveal that either.
  for (const std::string email : {"known@example.com", "unknown@example.com"}) {
    const auto reset = client().post("/v1/auth/email-code", {{"purpose", "reset"}, {"email", email}});
    EXPECT_EQ(reset.status, 200);
    EXPECT_EQ(reset.json(), nlohmann::json({{"accepted", true}}));
    const auto register_code = client().post(
        "/v1/auth/email-code", {{"purpose", "register"}, {"email", email}, {"invitationCode", "no-such-invitation"}});
    EXPECT_EQ(register_code.json(), nlohmann::json({{"accepted", true}}));
  }
  // Neither request led to mail: the reset has no account behind it and the registration no valid
  // invitation.
  EXPECT_EQ(mail_count("unknown@example.com"), 0u);
  // An unknown address and a wrong password are refused alike.
  const auto unknown = client().post("/v1/auth/login", {{"email", "unknown@example.com"}, {"password", kPassword}});
  const auto wrong = client().post("/v1/auth/login", {{"email", "known@example.com"}, {"password", kNewPassword}});
  EXPECT_EQ(unknown.status, 401);
  // Whole bodies are compared, so no difference in wording can show that an account exists.
  EXPECT_EQ(unknown.body, wrong.body);
  EXPECT_EQ(unknown.json().value("code", ""), "INVALID_CREDENTIALS");
}

TEST_F(AuthFlow, PasswordChangeEndsEverySessionAndVoidsOpenCodes) {
  const std::string token1 = register_account("cy@example.com", kPassword).value("token", "");
  const std::string token2 = login("cy@example.com", kPassword).value("token", "");
  // Opens a reset code before the password change, so that the end of the test can show that the
  // change voided it.
  ASSERT_EQ(client().post("/v1/auth/email-code", {{"purpose", "reset"}, {"email", "cy@example.com"}}).status, 200);
  const std::string open_code = last_mailed_code("cy@example.com");

  const auto wrong = client().post("/v1/auth/password/change",
                                   {{"currentPassword", kNewPassword}, {"newPassword", kNewPassword}}, token1);
  // 403 and not 401, because the token itself is good and only the password is wrong.
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.json().value("code", ""), "INVALID_CREDENTIALS");
  // "elevenchars" has 11 characters, one short of the minimum.
  const auto short_one = client().post("/v1/auth/password/change",
                                       {{"currentPassword", kPassword}, {"newPassword", "elevenchars"}}, token1);
  EXPECT_EQ(short_one.status, 400);
  EXPECT_EQ(short_one.json(), nlohmann::json({{"code", "INVALID_INPUT"}, {"field", "newPassword"}}));

  const auto changed = client().post("/v1/auth/password/change",
                                     {{"currentPassword", kPassword}, {"newPassword", kNewPassword}}, token1);
  ASSERT_EQ(changed.status, 200);
  EXPECT_TRUE(changed.json().is_object());
  // The session that made the change ends too, unlike with revoke-others.
  EXPECT_EQ(status_with(token1), 401);
  EXPECT_EQ(status_with(token2), 401);
  EXPECT_EQ(client().post("/v1/auth/login", {{"email", "cy@example.com"}, {"password", kPassword}}).status, 401);
  login("cy@example.com", kNewPassword);
  // This code was never tried and is still within its ten minutes, so the password change is what
  // made it invalid.
  const auto voided = client().post("/v1/auth/password/reset", {{"email", "cy@example.com"},
                                                                 {"verificationCode", open_code},
                                                                 {"newPassword", kPassword}});
  EXPECT_EQ(voided.json().value("code", ""), "INVALID_VERIFICATION_CODE");
}

TEST_F(AuthFlow, ResetWithTheMailedCodeEndsEverySession) {
  const std::string token = register_account("di@example.com", kPassword).value("token", "");
  ASSERT_EQ(client().post("/v1/auth/email-code", {{"purpose", "reset"}, {"email", "di@example.com"}}).status, 200);
  const std::string code = last_mailed_code("di@example.com");
  const auto reset = client().post("/v1/auth/password/reset",
                                   {{"email", "di@example.com"}, {"verificationCode", code}, {"newPassword", kNewPassword}});
  ASSERT_EQ(reset.status, 200);
  EXPECT_TRUE(reset.json().is_object());
  // The reset needs no token, yet it ends the session opened at registration.
  EXPECT_EQ(status_with(token), 401);
  login("di@example.com", kNewPassword);
  // Single use.
  const auto reused = client().post("/v1/auth/password/reset",
                                    {{"email", "di@example.com"}, {"verificationCode", code}, {"newPassword", kPassword}});
  EXPECT_EQ(reused.json().value("code", ""), "INVALID_VERIFICATION_CODE");
}

TEST_F(AuthFlow, CodesAllowFiveAttemptsTenMinutesAndOnlyTheLatest) {
  register_account("ed@example.com", kPassword);
  // ASSERT_EQ can only be used in a function that returns void, so this lambda returns nothing,
  // while try_code hands its status to the caller.
  const auto ask = [&] {
    ASSERT_EQ(client().post("/v1/auth/email-code", {{"purpose", "reset"}, {"email", "ed@example.com"}}).status, 200);
  };
  const auto try_code = [&](const std::string& code) {
    return client()
        .post("/v1/auth/password/reset",
              {{"email", "ed@example.com"}, {"verificationCode", code}, {"newPassword", kNewPassword}})
        .status;
  };
  ask();
  std::string code = last_mailed_code("ed@example.com");
  // Chosen to differ from the mailed code, so that the loop makes five attempts that are really
  // wrong.
  const std::string wrong = code == "999999" ? "999998" : "999999";
  for (int attempt = 0; attempt < 5; ++attempt) EXPECT_EQ(try_code(wrong), 400);
  EXPECT_EQ(try_code(code), 400) << "the sixth attempt must fail even with the right code";

  // A new request gives a code with its own attempts, so the exhausted one above does not affect
  // what follows.
  ask();
  const std::string older = last_mailed_code("ed@example.com");
  ask();
  code = last_mailed_code("ed@example.com");
  // Two random codes can be equal by chance. The older text would then be the valid code and be
  // accepted, so the check is skipped.
  if (older != code) {
    EXPECT_EQ(try_code(older), 400);
  }

  // This is the fourth request for the address in this test. Requests are limited per address, so
  // adding more here can run into 429.
  ask();
  code = last_mailed_code("ed@example.com");
  // One millisecond more than ten minutes. The code is the latest and untried, so only its age can
  // refuse it.
  advance_clock_ms(10 * 60 * 1000 + 1);
  EXPECT_EQ(try_code(code), 400);
}

TEST_F(AuthFlow, SessionsExpireAndRenewalStopsAtTheAbsoluteCap) {
  const auto session = register_account("fa@example.com", kPassword);
  const std::string token = session.value("token", "");
  std::string expiry = session.value("expiresAt", "");
  // Renewing every 29 days slides the expiry until the cap of 365 days after sign-in: twelve
  // renewals succeed (the last at day 348 reaches the cap), the one at day 377 finds it ended.
  int renewals = 0;
  for (;;) {
    // A session lives 30 days from its last renewal, so 29 days leave one to spare. The eleventh
    // renewal, at day 319, reaches day 349. The twelfth, at day 348, would reach 378 but is held
    // at 365, and day 377 is past that.
    advance_clock_ms(29LL * 24 * 3600 * 1000);
    const auto renewed = client().post("/v1/auth/renew", nlohmann::json::object(), token);
    if (renewed.status != 200) {
      EXPECT_EQ(renewed.status, 401);
      break;
    }
    EXPECT_GE(renewed.json().value("expiresAt", ""), expiry);
    expiry = renewed.json().value("expiresAt", "");
    // Ends the loop with a failure if the cap does not hold; otherwise it would run forever.
    ASSERT_LT(++renewals, 20);
  }
  EXPECT_EQ(renewals, 12);
  EXPECT_EQ(status_with(token), 401);
  // A fresh session expires after thirty days without renewal.
  const std::string fresh = login("fa@example.com", kPassword).value("token", "");
  // The extra second puts the clock clearly past the limit.
  advance_clock_ms(30LL * 24 * 3600 * 1000 + 1000);
  EXPECT_EQ(status_with(fresh), 401);
}

TEST_F(AuthFlow, LoginsAreRateLimitedWithRetryAfter) {
  register_account("ga@example.com", kPassword);
  // Ten wrong passwords are still answered as wrong. The eleventh login uses the right password
  // and is refused all the same, so the limit holds whatever the password.
  for (int attempt = 0; attempt < 10; ++attempt) {
    EXPECT_EQ(client().post("/v1/auth/login", {{"email", "ga@example.com"}, {"password", "wrong password!"}}).status, 401);
  }
  const auto limited = client().post("/v1/auth/login", {{"email", "ga@example.com"}, {"password", kPassword}});
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.json().value("code", ""), "RATE_LIMITED");
  ASSERT_NE(limited.header("retry-after"), nullptr);
  // The header counts in seconds and has to name a wait longer than zero.
  EXPECT_GT(std::stoi(*limited.header("retry-after")), 0);
  // After fifteen minutes the same correct login goes through again.
  advance_clock_ms(15LL * 60 * 1000);
  login("ga@example.com", kPassword);
}

TEST_F(AuthFlow, CodeRequestsAreRateLimitedPerAddress) {
  long last = 0;
  // This address has no account, so the limit counts the requests and not the mails sent. Only the
  // status of the sixth is checked.
  for (int attempt = 0; attempt < 6; ++attempt) {
    last = client().post("/v1/auth/email-code", {{"purpose", "reset"}, {"email", "ha@example.com"}}).status;
  }
  EXPECT_EQ(last, 429);
}

TEST_F(AuthFlow, AccountFieldsFollowThePageLimits) {
  const std::string invitation = new_invitation();
  const std::string long_local(243, 'a');  // 243 + "@example.com" = 255 units
  const auto too_long = client().post("/v1/auth/email-code", {{"purpose", "register"},
                                                               {"email", long_local + "@example.com"},
                                                               {"invitationCode", invitation}});
  EXPECT_EQ(too_long.json(), nlohmann::json({{"code", "INVALID_INPUT"}, {"field", "email"}}));
  // Dropping one letter leaves 242 + 12 = 254 units, the longest address accepted.
  const auto fits = client().post("/v1/auth/email-code", {{"purpose", "register"},
                                                           {"email", long_local.substr(1) + "@example.com"},
                                                           {"invitationCode", invitation}});
  EXPECT_EQ(fits.status, 200);

  struct Case {
    std::string password;
    long status;
  };
  const std::string han = "\xe6\xbc\xa2";                 // one code point, three bytes
  const std::string face = "\xf0\x9f\x98\x80";            // one code point, two UTF-16 units
  std::string max_password;
  // Alternates the two characters, 64 of each, to reach 128 code points. That is 64 * 2 + 64 = 192
  // UTF-16 units and 64 * 4 + 64 * 3 = 448 bytes, so the password is accepted only if the upper
  // limit counts code points.
  for (int i = 0; i < 128; ++i) max_password += i % 2 ? han : face;
  // Both limits are tried from either side: 11 and 12 characters, then 128 and 129 code points.
  for (const auto& [password, status] : std::vector<Case>{{std::string(11, 'x'), 400},
                                                         {std::string(12, 'x'), 200},
                                                         {max_password, 200},
                                                         {max_password + "x", 400}}) {
    // The same address is used in each round, and a round that succeeds registers it, so the
    // accounts have to be cleared first.
    reset_service();
    const std::string code_invitation = new_invitation();
    ASSERT_EQ(client()
                  .post("/v1/auth/email-code",
                        {{"purpose", "register"}, {"email", "ia@example.com"}, {"invitationCode", code_invitation}})
                  .status,
              200);
    const auto answer = client().post("/v1/auth/register", {{"email", "ia@example.com"},
                                                             {"password", password},
                                                             {"invitationCode", code_invitation},
                                                             {"verificationCode", last_mailed_code("ia@example.com")}});
    EXPECT_EQ(answer.status, status) << password.size() << " bytes: " << answer.body;
  }
}

TEST_F(AuthFlow, BadTokensAreUnauthenticated) {
  const std::string token = register_account("ja@example.com", kPassword).value("token", "");
  // In turn: a well-formed token that belongs to no session, one that is too short, a real token
  // with a character outside the alphabet added, and an empty one. The answer is the same for each
  // and does not tell which check failed.
  for (const std::string& bad : {std::string(43, 'A'), std::string("short"), token + "!", std::string()}) {
    const auto answer = client().post("/v1/auth/renew", nlohmann::json::object(), bad);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.json(), nlohmann::json({{"code", "UNAUTHENTICATED"}}));
  }
  // Here the token argument is left out altogether.
  EXPECT_EQ(client().post("/v1/auth/logout", nlohmann::json::object()).status, 401);
}

}  // namespace
}  // namespace tessavorin::sync_service::testing
