/*
 * Sends requests through run_platform_command to a handler that echoes them or fails on demand. A
 * request is first checked and normalized: a refused one is answered with INVALID_INPUT and
 * reaches no handler, an accepted one goes to the session or the product handler by its name. The
 * blocking form returns the outcome, while the form with a pool hands it to a completion, which
 * the fixture turns back into a return value through a promise. The last test puts the handlers
 * for missing facilities in the echo's place.
 */
#include "platform/platform_command.h"

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/unavailable_handlers.h"
#include "platform_contract/json_fixture.h"

namespace tessavorin::platform {
namespace {

using nlohmann::json;
using platform_contract::PlatformError;

// Handed in as the current time, so that the results do not depend on the clock. A reminder at
// 00:00:01Z of that day is still ahead, one at 00:00:00Z is not.
constexpr std::int64_t kNow = 1767225600;  // 2026-01-01T00:00:00Z

// Answers each call with what it was given, or with its programmed failure; counts the calls.
class EchoHandler final : public SessionCommandHandler, public WindowsProductCommandHandler {
 public:
  enum class Mode { Echo, Throw, CasConflict };
  explicit EchoHandler(Mode mode = Mode::Echo) : mode_(mode) {}

  // Both overrides end in answer(); the "handler" member they pass on tells the test which
  // interface was called.
  PlatformOutcome handle_session_command(std::string_view name, json&& request) const override {
    return answer("vault", name, std::move(request));
  }
  PlatformOutcome handle_windows_product_command(std::string_view name, json&& request) const override {
    return answer("windows_product", name, std::move(request));
  }
  int calls() const { return calls_; }

 private:
  PlatformOutcome answer(const char* handler, std::string_view name, json&& request) const {
    // Counted before the mode is looked at, so calls that go on to fail are counted too.
    ++calls_;
    if (mode_ == Mode::Throw) throw std::runtime_error("impossible");
    // The 7 only has to come back as currentRevision, which shows that the error was not rebuilt
    // on the way.
    if (mode_ == Mode::CasConflict) return platform_contract::fail(PlatformError::cas_conflict(7));
    return json{{"handler", handler}, {"name", name}, {"request", std::move(request)}};
  }

  Mode mode_;
  // Mutable because the handler methods are const, atomic because a pool thread may count while
  // the test thread reads.
  mutable std::atomic<int> calls_{0};
};

// One object serves both interfaces, so its single counter covers both routes.
PlatformHandlers handlers_of(const std::shared_ptr<EchoHandler>& handler) { return {handler, handler}; }

// Only for an outcome that holds an error.
json error_json(const PlatformOutcome& outcome) { return platform_error_to_json(outcome.error()); }

TEST(BlockingPlatformCall, SessionNamesGoToTheVaultAndTheRestToTheProductHandler) {
  const auto handlers = handlers_of(std::make_shared<EchoHandler>());
  // The prefix "session_" decides, even with nothing after it. "session" and "sessionread" lack
  // the underscore and therefore go to the product handler below.
  for (const char* name : {"session_read", "session_write", "session_delete", "session_"}) {
    EXPECT_EQ((*blocking_platform_call(handlers, name, json::object()))["handler"], "vault") << name;
  }
  for (const char* name : {"reminders_status", "native_request_notification_permission", "session", "sessionread"}) {
    EXPECT_EQ((*blocking_platform_call(handlers, name, json::object()))["handler"], "windows_product") << name;
  }
}

TEST(RunPlatformCommand, TheHandlerReceivesExactlyTheNormalizedRequest) {
  const auto handler = std::make_shared<EchoHandler>();
  // Mixes the forms a request may take: the plan and the second reminder are arrays read by
  // position, the first reminder is an object with its members out of order and without a body.
  const json request = json::parse(R"([1, "guest", 4, [
      {"title": "t", "fireAt": "2026-01-01T00:00:01Z", "recordId": "rec", "id": "r1"},
      ["r2", "rec", "2027-01-02T00:00:00Z", "u", "b"]],
      {"rec": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}])");
  const auto outcome = run_platform_command(handlers_of(handler), "reminders_reconcile", json(request), kNow);
  ASSERT_TRUE(outcome);
  // In the normalized request each record is an object, the missing body is "" and the reminders
  // keep their order. Comparing the text also catches a number that changed its kind.
  EXPECT_EQ((*outcome)["request"].dump(),
            R"({"expectedRevision":4,"items":[)"
            R"({"body":"","fireAt":"2026-01-01T00:00:01Z","id":"r1","recordId":"rec","title":"t"},)"
            R"({"body":"b","fireAt":"2027-01-02T00:00:00Z","id":"r2","recordId":"rec","title":"u"}],)"
            R"("recordGenerations":{"rec":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},)"
            R"("schemaVersion":1,"workspaceId":"guest"})");
  EXPECT_EQ((*outcome)["name"], "reminders_reconcile");
}

TEST(RunPlatformCommand, ARefusedRequestNeverReachesAHandler) {
  const auto handler = std::make_shared<EchoHandler>();
  // The reminder is due exactly at kNow. It has to lie after the current time, so equality is
  // already refused.
  const auto stale = run_platform_command(handlers_of(handler), "reminders_reconcile",
                                          json::parse(R"([1, "guest", 0, [["r", "rec", "2026-01-01T00:00:00Z", "t"]]])"), kNow);
  EXPECT_EQ(error_json(stale), json::parse(R"({"code":"INVALID_INPUT"})"));
  // Everything but the scheme is acceptable here: plain http is refused as a backend even for the
  // loopback address.
  const auto http = run_platform_command(handlers_of(handler), "session_read",
                                         json::parse(R"([1, "http://127.0.0.1", "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f"])"), kNow);
  EXPECT_EQ(error_json(http), json::parse(R"({"code":"INVALID_INPUT"})"));
  // The same handler stood behind both requests, so a zero here covers the two of them.
  EXPECT_EQ(handler->calls(), 0);
}

TEST(RunPlatformCommand, HandlerErrorsPassUnchanged) {
  // An empty list of ids passes the check, so the request does reach the handler and the conflict
  // is the handler's own.
  const auto handler = std::make_shared<EchoHandler>(EchoHandler::Mode::CasConflict);
  const auto outcome = run_platform_command(handlers_of(handler), "reminders_cancel",
                                            json::parse(R"([1, "guest", 0, []])"), kNow);
  EXPECT_EQ(error_json(outcome).dump(), R"({"code":"CAS_CONFLICT","currentRevision":7})");
}

TEST(RunPlatformCommand, AJobThatEndsWithoutAnAnswerFailsAndTheNextCommandIsServed) {
  // The exception must not leave run_platform_command. The caller gets the general error code,
  // without the exception's text.
  const auto failing = std::make_shared<EchoHandler>(EchoHandler::Mode::Throw);
  const auto outcome = run_platform_command(handlers_of(failing), "reminders_status",
                                            json{{"schemaVersion", 1}, {"workspaceId", "guest"}}, kNow);
  EXPECT_EQ(error_json(outcome).dump(), R"({"code":"PLATFORM_OPERATION_FAILED"})");
  // A second command after the throw shows that the failure leaves nothing behind that stops later
  // ones.
  const auto next = run_platform_command(handlers_of(std::make_shared<EchoHandler>()), "reminders_status",
                                         json{{"schemaVersion", 1}, {"workspaceId", "guest"}}, kNow);
  EXPECT_TRUE(next);
}

// The asynchronous form: answers arrive through the completion, once each.
class RunPlatformCommandOnPool : public ::testing::Test {
 protected:
  // Starts the command and waits for its completion. The completion writes to locals of this
  // function through references, so run() must not return before the answer has arrived.
  PlatformOutcome run(const std::shared_ptr<EchoHandler>& handler, std::string name, json request,
                      std::thread::id* completed_on = nullptr) {
    std::promise<PlatformOutcome> answer;
    auto future = answer.get_future();
    std::atomic<int> completions{0};
    run_platform_command(handlers_of(handler), pool_, std::move(name), std::move(request), kNow,
                         [&](PlatformOutcome outcome) {
                           // The count and the thread id are written before set_value, because
                           // get() returns as soon as the value is set and they are read right
                           // after.
                           ++completions;
                           if (completed_on) *completed_on = std::this_thread::get_id();
                           answer.set_value(std::move(outcome));
                         });
    auto outcome = future.get();
    EXPECT_EQ(completions.load(), 1);
    return outcome;
  }

  // Google Test builds the fixture anew for each test, so no test sees jobs left in the pool by
  // another.
  runtime::BlockingPool pool_{2};
};

TEST_F(RunPlatformCommandOnPool, RefusalCompletesAtOnceOnTheCallingThread) {
  const auto handler = std::make_shared<EchoHandler>();
  std::thread::id completed_on;
  // Version 2 is refused by the check, so no job is needed. The completion runs inside the call,
  // before run() begins to wait on the future.
  const auto outcome = run(handler, "reminders_status", json{{"schemaVersion", 2}, {"workspaceId", "guest"}}, &completed_on);
  EXPECT_EQ(error_json(outcome).dump(), R"({"code":"INVALID_INPUT"})");
  EXPECT_EQ(completed_on, std::this_thread::get_id());
  EXPECT_EQ(handler->calls(), 0);
}

TEST_F(RunPlatformCommandOnPool, TheJobRunsOnThePool) {
  const auto handler = std::make_shared<EchoHandler>();
  std::thread::id completed_on;
  // The array form [1] arrives as {"schemaVersion":1}, so the check has been done before the job
  // gets the request.
  const auto outcome = run(handler, "native_request_notification_permission", json::array({1}), &completed_on);
  ASSERT_TRUE(outcome);
  EXPECT_EQ((*outcome)["request"].dump(), R"({"schemaVersion":1})");
  // Handler and completion must stay off the calling thread, which may not be held up by a slow
  // job.
  EXPECT_NE(completed_on, std::this_thread::get_id());
}

TEST_F(RunPlatformCommandOnPool, AFailingJobAnswersPlatformOperationFailed) {
  // A session command this time, so the throw comes through the other of the two handler
  // interfaces.
  const auto outcome = run(std::make_shared<EchoHandler>(EchoHandler::Mode::Throw), "session_delete",
                           json::parse(R"([1, "https://sync.example.com", "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f"])"));
  EXPECT_EQ(error_json(outcome).dump(), R"({"code":"PLATFORM_OPERATION_FAILED"})");
}

TEST(UnavailableHandlers, AnswerAsWithoutTheirFacilities) {
  const PlatformHandlers handlers = unavailable_platform_handlers();
  // Gives the bare value or the bare error as text, so that both kinds of answer can be compared
  // in the same way.
  const auto run = [&](const char* name, const char* request) {
    const auto outcome = run_platform_command(handlers, name, json::parse(request), kNow);
    return outcome ? outcome->dump() : platform_error_to_json(outcome.error()).dump();
  };
  const char* scope = R"([1, "https://sync.example.com", "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f"])";
  EXPECT_EQ(run("session_read", scope), R"({"code":"PLATFORM_OPERATION_FAILED"})");
  EXPECT_EQ(run("session_delete", scope), R"({"code":"PLATFORM_OPERATION_FAILED"})");
  // The request has to be valid, or INVALID_INPUT would hide the handler's answer: the token has
  // 43 characters, the expiry is one day after kNow, and the user id equals the account id.
  EXPECT_EQ(run("session_write", R"([1, "https://sync.example.com", "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f",
                                    ["abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ", "2026-01-02T00:00:00Z",
                                     ["3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f", ""]]])"),
            R"({"code":"PLATFORM_OPERATION_FAILED"})");
  // Asking for the status or the permission succeeds and reports "unavailable"; only the commands
  // that would change reminders fail, with PLATFORM_UNAVAILABLE.
  EXPECT_EQ(run("reminders_status", R"({"schemaVersion": 1, "workspaceId": "guest"})"),
            R"({"activeWorkspaceId":null,"background":"unavailable","missedCount":0,"pendingIds":[],)"
            R"("permission":"unavailable","revision":0,"timing":"unavailable"})");
  EXPECT_EQ(run("native_request_notification_permission", R"({"schemaVersion": 1})"), R"({"permission":"unavailable"})");
  EXPECT_EQ(run("reminders_reconcile", R"([1, "guest", 0, []])"), R"({"code":"PLATFORM_UNAVAILABLE"})");
  EXPECT_EQ(run("reminders_cancel", R"([1, "guest", 0, []])"), R"({"code":"PLATFORM_UNAVAILABLE"})");
  // The gate still answers first.
  EXPECT_EQ(run("reminders_cancel", R"([1, "guest", -1, []])"), R"({"code":"INVALID_INPUT"})");
}

}  // namespace
}  // namespace tessavorin::platform
