// Each fault rule of the development endpoints produces what it says, before or after the
// request's own work.
#include <gtest/gtest.h>

#include <chrono>

#include "backend_error_body.h"
#include "running_service.h"

namespace tessavorin::sync_service::testing {
namespace {

// Gives each test a freshly reset service with one account, and helpers that add a rule and then
// send the request meant to trigger it. Rules live in the service and are spent by matching
// requests, so the order of calls within a test matters.
class FaultRulesFlow : public ::testing::Test {
 protected:
  // The reset comes first because every test registers the same address.
  void SetUp() override {
    reset_service();
    token_ = register_account("faults@example.com", kPassword).value("token", "");
  }
  // With the default count a rule serves a single request. A failed ASSERT leaves only this
  // helper, so the test goes on without the rule.
  void add_rule(const std::string& method, const std::string& path, const std::string& when, const nlohmann::json& fault,
                int count = 1) {
    const auto added = dev_post("/v1/dev/faults",
                                {{"method", method}, {"path", path}, {"when", when}, {"count", count}, {"fault", fault}});
    ASSERT_EQ(added.status, 200) << added.body;
  }
  // The ids depend only on the index, so two calls with the same n describe the same mutations.
  // Tests rely on this to resend a push, and push_body(2) also repeats the first two mutations of
  // push_body(3).
  nlohmann::json push_body(int n) {
    nlohmann::json mutations = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
      mutations.push_back({{"mutationId", uuid(1, i)},
                           {"recordId", uuid(2, i)},
                           {"baseVersion", 0},
                           {"operation", "upsert"},
                           {"content", task_record(uuid(2, i), 1, "r")}});
    }
    return {{"protocolVersion", 2}, {"deviceId", uuid(0xd0, 1)}, {"mutations", mutations}};
  }
  // Sends the page's origin with the request, which is what the tests of the
  // access-control-allow-origin header depend on.
  Answer raw(const std::string& method, const std::string& path, std::optional<std::string> body = std::nullopt) {
    Call call;
    call.method = method;
    call.path = path;
    call.body = std::move(body);
    call.bearer = token_;
    call.raw = true;
    call.headers = {"Origin: tessavorin://localhost"};
    return service_under_test().client.send(call);
  }
  // This is an ordinary GET of the pull path, so it would itself spend a waiting rule that matches
  // it. Tests call it while no such rule is pending.
  nlohmann::json pull(const std::string& cursor = "0") {
    return service_under_test().client.get("/v2/sync/pull?cursor=" + cursor + "&limit=200", token_).json();
  }
  std::string token_;
};

TEST_F(FaultRulesFlow, StatusBeforeCommitsNothingAndAfterCommitsTheWork) {
  add_rule("POST", "/v2/sync/push", "before", {{"kind", "status"}, {"status", 503}});
  const auto before = raw("POST", "/v2/sync/push", push_body(2).dump());
  EXPECT_EQ(before.status, 503);
  EXPECT_FALSE(check_backend_error_body(before.json()));
  ASSERT_NE(before.header("access-control-allow-origin"), nullptr);
  // The rule named POST, so this pull is untouched and shows the real state: the refused push
  // stored nothing.
  EXPECT_TRUE(pull()["records"].empty());

  add_rule("POST", "/v2/sync/*", "after", {{"kind", "status"}, {"status", 429}});
  const auto after = raw("POST", "/v2/sync/push", push_body(2).dump());
  EXPECT_EQ(after.status, 429);
  EXPECT_EQ(after.json()["code"], "RATE_LIMITED");
  // The client saw 429, yet both records are stored, because the fault replaced the reply only
  // after the work was done.
  EXPECT_EQ(pull()["records"].size(), 2u);
  // The resend after the lost reply is a duplicate; the rule is used up.
  const auto resent = raw("POST", "/v2/sync/push", push_body(2).dump());
  ASSERT_EQ(resent.status, 200);
  // The service recognises the mutation ids of the push whose reply was replaced.
  EXPECT_EQ(resent.json()["results"][0]["status"], "duplicate");
}

TEST_F(FaultRulesFlow, AnswersThePageMustRefuse) {
  struct Case {
    nlohmann::json fault;
    // The status the client reports; 0 stands for a connection that ended without any HTTP answer.
    long status;
  };
  const std::vector<Case> cases = {{{{"kind", "redirect"}}, 307},
                                   {{{"kind", "invalidJson"}}, 200},
                                   {{{"kind", "invalidErrorBody"}, {"status", 409}}, 409},
                                   {{{"kind", "empty204"}}, 204},
                                   {{{"kind", "reset"}}, 0},
                                   {{{"kind", "oversize"}, {"bytes", 1048577}}, 200}};
  for (const auto& [fault, status] : cases) {
    // Each rule is spent by the request right after it, so the cases do not pile up although they
    // share one path.
    add_rule("GET", "/v2/sync/pull", "before", fault);
    const auto answer = raw("GET", "/v2/sync/pull?cursor=0");
    EXPECT_EQ(answer.status, status) << fault.dump();
    const std::string kind = fault["kind"];
    if (kind == "redirect") {
      ASSERT_NE(answer.header("location"), nullptr);
      // The expected target leaves out the request's query, "?cursor=0".
      EXPECT_EQ(*answer.header("location"), "https://localhost/tessavorin/v2/sync/pull");
    } else if (kind == "invalidJson") {
      EXPECT_TRUE(answer.json().is_discarded());
    } else if (kind == "invalidErrorBody") {
      // A refusal is wanted here: the status 409 is ordinary, and only the body breaks the page's
      // rule.
      EXPECT_TRUE(check_backend_error_body(error_member_or_body(answer.json())));
    } else if (kind == "empty204") {
      EXPECT_TRUE(answer.body.empty());
    } else if (kind == "oversize") {
      EXPECT_EQ(answer.body.size(), 1048577u);
      // The body still parses, so its size, one byte over 1 MiB, is the only thing wrong with it.
      EXPECT_FALSE(answer.json().is_discarded());
    }
    // A reset connection has no headers to look at. Every other fault must still carry the CORS
    // header, or a browser would hide the answer from the page.
    if (status != 0) {
      EXPECT_NE(answer.header("access-control-allow-origin"), nullptr) << kind;
    }
  }
  // Every rule was used once: the next pull is ordinary.
  EXPECT_EQ(raw("GET", "/v2/sync/pull?cursor=0").status, 200);
}

TEST_F(FaultRulesFlow, DelaysHoldTheAnswer) {
  add_rule("GET", "/v1/auth/sessions", "before", {{"kind", "delay"}, {"ms", 400}});
  // Started after the rule is added, so only the delayed request is timed. There is just a lower
  // bound, which keeps a slow machine from failing the test.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(raw("GET", "/v1/auth/sessions").status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST_F(FaultRulesFlow, PushRepliesLoseRepeatOrMisattributeResults) {
  add_rule("POST", "/v2/sync/push", "after", {{"kind", "omitResult"}});
  EXPECT_EQ(raw("POST", "/v2/sync/push", push_body(3).dump()).json()["results"].size(), 2u);
  // Without a reset the next push would resend mutations the service already knows. The account
  // goes with the reset, so a new token is needed too.
  reset_service();
  token_ = register_account("faults@example.com", kPassword).value("token", "");
  add_rule("POST", "/v2/sync/push", "after", {{"kind", "repeatResult"}});
  const auto repeated = raw("POST", "/v2/sync/push", push_body(2).dump()).json()["results"];
  // Two mutations give three results, the first one being repeated at the end.
  ASSERT_EQ(repeated.size(), 3u);
  EXPECT_EQ(repeated[0]["mutationId"], repeated[2]["mutationId"]);
  add_rule("POST", "/v2/sync/push", "after", {{"kind", "foreignOwner"}});
  // Sends the same two mutations as the push before, so the record with the altered owner is
  // expected even in the reply to a resend.
  const auto foreign = raw("POST", "/v2/sync/push", push_body(2).dump()).json()["results"];
  EXPECT_EQ(foreign[0]["record"]["ownerId"], "00000000-0000-8000-8000-000000000000");
}

TEST_F(FaultRulesFlow, PullRepliesGoBackOrNeverEnd) {
  ASSERT_EQ(raw("POST", "/v2/sync/push", push_body(3).dump()).status, 200);
  // Read before any pull rule exists, so this is the true end of the three pushed records.
  const std::string end = pull()["nextCursor"];
  add_rule("GET", "/v2/sync/pull", "after", {{"kind", "cursorBack"}});
  const auto back = raw("GET", "/v2/sync/pull?cursor=" + end).json();
  // Cursors travel as text and must be compared as numbers, since "10" sorts before "9" as text.
  EXPECT_LT(std::stoll(back["nextCursor"].get<std::string>()), std::stoll(end));
  // The count equals the number of pages in the loop. If the end were 3, the pages would answer 4,
  // 5 and 6, each claiming that more follows.
  add_rule("GET", "/v2/sync/pull", "after", {{"kind", "moreForever"}}, 3);
  std::string cursor = end;
  for (int page = 0; page < 3; ++page) {
    const auto more = raw("GET", "/v2/sync/pull?cursor=" + cursor).json();
    EXPECT_EQ(more["hasMore"], true);
    EXPECT_GT(std::stoll(more["nextCursor"].get<std::string>()), std::stoll(cursor));
    cursor = more["nextCursor"];
  }
  // The rule is spent, so even a cursor past the real end gets an honest last page.
  EXPECT_EQ(raw("GET", "/v2/sync/pull?cursor=" + cursor).json()["hasMore"], false);
  add_rule("GET", "/v2/sync/pull", "after", {{"kind", "foreignOwner"}});
  // Pulls from 0 so that there is a first record whose owner can be altered.
  EXPECT_EQ(raw("GET", "/v2/sync/pull?cursor=0").json()["records"][0]["ownerId"], "00000000-0000-8000-8000-000000000000");
}

TEST_F(FaultRulesFlow, RulesAreCheckedAndClearable) {
  // Each body has one bad part: the method PUT, a path of the development endpoints, an unknown
  // phase, an unknown kind, and 200 as the status of a status fault.
  for (const nlohmann::json& body :
       {nlohmann::json{{"method", "PUT"}, {"path", "/v2/sync/push"}, {"when", "before"}, {"fault", {{"kind", "reset"}}}},
        nlohmann::json{{"method", "GET"}, {"path", "/v1/dev/reset"}, {"when", "before"}, {"fault", {{"kind", "reset"}}}},
        nlohmann::json{{"method", "GET"}, {"path", "/x"}, {"when", "during"}, {"fault", {{"kind", "reset"}}}},
        nlohmann::json{{"method", "GET"}, {"path", "/x"}, {"when", "after"}, {"fault", {{"kind", "explode"}}}},
        nlohmann::json{{"method", "GET"}, {"path", "/x"}, {"when", "after"}, {"fault", {{"kind", "status"}, {"status", 200}}}}}) {
    EXPECT_EQ(dev_post("/v1/dev/faults", body).status, 400) << body.dump();
  }
  // Matches every method and path, yet the clear request below must still get through, so the rule
  // must not catch the development endpoints.
  add_rule("*", "*", "before", {{"kind", "status"}, {"status", 500}}, 5);
  EXPECT_EQ(raw("GET", "/v1/auth/sessions").status, 500);
  ASSERT_EQ(dev_post("/v1/dev/faults/clear", nlohmann::json::object()).status, 200);
  // Only one of the five uses was spent, so an ordinary answer here comes from the clearing and
  // not from an exhausted count.
  EXPECT_EQ(raw("GET", "/v1/auth/sessions").status, 200);
}

}  // namespace
}  // namespace tessavorin::sync_service::testing
