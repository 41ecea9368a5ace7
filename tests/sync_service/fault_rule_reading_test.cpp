/*
 * Exercises the fault rule functions directly, with no running service. A rule is read from JSON,
 * matched by method, path and phase, and counted down as it is taken. Its fault then acts as a
 * delay, as a complete answer, or as a change to a reply that already exists, and each of these
 * has its own function here.
 */
#include "sync_service/fault_rules.h"

#include <gtest/gtest.h>

namespace tessavorin::sync_service {
namespace {

TEST(FaultRules, PathPatternsMatchWithStars) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  for (const auto& [pattern, path, matches] : std::vector<Case>{{"/v2/sync/push", "/v2/sync/push", true},
                                                               {"/v2/sync/push", "/v2/sync/pull", false},
                                                               {"/v2/sync/*", "/v2/sync/pull", true},
                                                               {"*", "/v1/auth/login", true},
                                                               {"/v*/sync/push", "/v1/sync/push", true},
                                                               {"/v*/sync/push", "/v1/sync/pull", false},
                                                               {"*/renew", "/v1/auth/renew", true},
                                                               {"/v1/auth/*", "/v1/auth", false}}) {
    EXPECT_EQ(path_matches(pattern, path), matches) << pattern << " " << path;
  }
}

TEST(FaultRules, RulesAreUsedTheirCountThenDropped) {
  FaultRules rules;
  auto rule = read_fault_rule({{"method", "GET"}, {"path", "/v2/*"}, {"when", "after"}, {"count", 2},
                               {"fault", {{"kind", "moreForever"}}}});
  ASSERT_TRUE(rule);
  rules.add(std::move(*rule));
  // The last argument is true for the phase after the request's work. This call has the wrong
  // phase and the next one the wrong method; neither uses up the count of 2, so two matching takes
  // still succeed and the third finds no rule.
  EXPECT_FALSE(rules.take("GET", "/v2/sync/pull", false));
  EXPECT_FALSE(rules.take("POST", "/v2/sync/pull", true));
  EXPECT_TRUE(rules.take("GET", "/v2/sync/pull", true));
  EXPECT_TRUE(rules.take("GET", "/v2/sync/pull", true));
  EXPECT_FALSE(rules.take("GET", "/v2/sync/pull", true));
}

TEST(FaultRules, DefaultsGoPastThePageLimits) {
  EXPECT_EQ(fault_delay_ms({{"kind", "delay"}}), 16000);
  EXPECT_EQ(fault_delay_ms({{"kind", "reset"}}), 0);
  const auto oversize = fault_answer({{"kind", "oversize"}}, "");
  ASSERT_TRUE(oversize);
  // One byte over 16 MiB, which is 16777217 bytes.
  EXPECT_EQ(oversize->body.size(), 16u * 1024 * 1024 + 1);
  const auto status = fault_answer({{"kind", "status"}, {"status", 401}}, "");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->body, R"({"code":"UNAUTHENTICATED"})");
  // This kind edits the results of a push reply, so it has no answer of its own to give.
  EXPECT_FALSE(fault_answer({{"kind", "omitResult"}}, ""));
}

TEST(FaultRules, PullRepliesAreSpoiledFromTheSentCursor) {
  nlohmann::json reply = {{"records", nlohmann::json::array()}, {"nextCursor", "7"}, {"hasMore", false}};
  ASSERT_TRUE(spoil({{"kind", "cursorBack"}}, 7, reply));
  EXPECT_EQ(reply["nextCursor"], "6");
  EXPECT_EQ(reply["hasMore"], true);
  // The reply already holds "6" from the step before, yet the outcome is "8". The new cursor is
  // therefore counted from the sent cursor 7, not from the reply.
  ASSERT_TRUE(spoil({{"kind", "moreForever"}}, 7, reply));
  EXPECT_EQ(reply["nextCursor"], "8");
  EXPECT_FALSE(spoil({{"kind", "omitResult"}}, 7, reply));
}

}  // namespace
}  // namespace tessavorin::sync_service
