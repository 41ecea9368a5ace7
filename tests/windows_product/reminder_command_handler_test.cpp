/*
 * Drives the reminder command handler through its single entry point with JSON requests and checks
 * replies, errors and the order of its checks. The handler gets its services as callbacks over
 * fixture state: an in-memory notification platform, fixed clocks, an identity check and a real
 * journal database in a scratch directory. The tests show the stages a command passes: taking the
 * state lock, opening the journal, checking the identity, then validating the request's members
 * and running the engine. Counters on the callbacks reveal how far a command got.
 */
#include "windows_product/reminder_command_handler.h"

#include <gtest/gtest.h>

#include "reminder_content/reminder_hash.h"
#include "storage_test_support.h"
#include "windows_api/memory_notifications.h"
#include "windows_reminders/journal_database.h"

namespace tessavorin::platform_contract {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// PlatformError. Failed comparisons then print the error as JSON.
void PrintTo(const PlatformError& error, std::ostream* out) { *out << platform_error_to_json(error).dump(); }
}  // namespace tessavorin::platform_contract

namespace tessavorin::windows_product {
namespace {

using nlohmann::json;
using platform_contract::PlatformError;
using storage::testing_support::ScratchDirectory;

constexpr std::int64_t kNow = 2'000'000'000;  // 2033-05-18T03:33:20Z

// The double's platform lives in the test; each command gets a view of it.
class PlatformView final : public windows_api::NotificationPlatform {
 public:
  // The handler's factory returns a unique_ptr, so whoever receives it destroys the view. Only the
  // view goes; the schedule and settings stay in the inner platform for the test to inspect and
  // the next command to use.
  explicit PlatformView(windows_api::MemoryNotificationPlatform& inner) : inner_(inner) {}
  windows_api::Apartment& apartment() override { return inner_.apartment(); }
  windows_api::ApiResult<std::unique_ptr<windows_api::ToastNotifier>> create_toast_notifier_with_id(
      std::string_view id) override {
    return inner_.create_toast_notifier_with_id(id);
  }
  windows_api::ApiResult<std::unique_ptr<windows_api::ToastHistory>> history() override { return inner_.history(); }
  windows_api::ApiResult<std::unique_ptr<windows_api::XmlDocument>> create_xml_document() override {
    return inner_.create_xml_document();
  }
  windows_api::ApiResult<std::unique_ptr<windows_api::ToastNotification>> create_toast_notification(
      const windows_api::XmlDocument& content) override {
    return inner_.create_toast_notification(content);
  }
  windows_api::ApiResult<std::unique_ptr<windows_api::ScheduledToastNotification>> create_scheduled_toast_notification(
      const windows_api::XmlDocument& content, windows_api::DateTime time) override {
    return inner_.create_scheduled_toast_notification(content, time);
  }

 private:
  // Not owned; it must outlive each view handed out.
  windows_api::MemoryNotificationPlatform& inner_;
};

class HandlerTest : public ::testing::Test {
 protected:
  // The callbacks capture this and read the fields when they are called, so a test can change
  // registered_ or identity_fails_ after the handler is built and the next command sees it.
  HandlerTest() {
    ReminderServices services;
    services.state = state_;
    services.notification_platform = [this] {
      ++notifier_opens_;
      return std::unique_ptr<windows_api::NotificationPlatform>(std::make_unique<PlatformView>(platform_));
    };
    services.precise_clock = std::make_shared<const windows_api::FixedClock>(135'379'296'000'000'000);
    services.first_use = &first_use_;
    // A failing check takes precedence over registered_, giving the handler an error in place of a
    // yes or no.
    services.identity_registered = [this]() -> PlatformResult<bool> {
      ++identity_checks_;
      if (identity_fails_) return platform_contract::fail(PlatformError::platform_operation_failed());
      return registered_;
    };
    services.now = [] { return kNow; };
    handler_ = std::make_unique<ReminderCommandHandler>(std::move(services));
  }

  platform::PlatformOutcome call(std::string_view name, json request) {
    return handler_->handle_windows_product_command(name, std::move(request));
  }
  static json reconcile_request(std::uint64_t expected, json items) {
    return {{"schemaVersion", 1}, {"workspaceId", "guest"}, {"expectedRevision", expected}, {"items", std::move(items)}};
  }
  // The fire time lies 1,600 seconds after kNow (03:33:20 to 04:00:00), so the reminder is still
  // to come.
  static json item(const char* id) {
    return {{"id", id}, {"recordId", "0f8fad5b-d9cb-469f-a165-70867728950e"}, {"fireAt", "2033-05-18T04:00:00Z"},
            {"title", "t"}, {"body", ""}};
  }

  // Declaration order matters: path_ is built from directory_ and state_ from path_. handler_
  // comes last and is therefore destroyed first, while the members its callbacks refer to still
  // exist.
  ScratchDirectory directory_;
  std::filesystem::path path_ = directory_.file("windows-reminders.sqlite3");
  std::shared_ptr<State> state_ = std::make_shared<State>(path_);
  windows_api::MemoryNotificationPlatform platform_;
  windows_api::FirstUseToastState first_use_;
  bool registered_ = true;
  bool identity_fails_ = false;
  int identity_checks_ = 0;
  int notifier_opens_ = 0;
  std::unique_ptr<ReminderCommandHandler> handler_;
};

// Before any reconcile the revision is 0 and no workspace is active. The JSON library sorts object
// keys, so the dumped text can be compared whole.
TEST_F(HandlerTest, FreshStatusWithTheIdentityRegistered) {
  const auto reply = call("reminders_status", {{"schemaVersion", 1}, {"workspaceId", "guest"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->dump(), R"({"activeWorkspaceId":null,"background":"scheduled","missedCount":0,"pendingIds":[],)"
                           R"("permission":"granted","revision":0,"timing":"inexact"})");
}

// Each successful change raises the revision by one, and the next request must name the current
// one: 0 gives 1, then cancelling with 1 gives 2.
TEST_F(HandlerTest, ReconcileThenStatusListsPendingIds) {
  const auto reconciled = call("reminders_reconcile", reconcile_request(0, json::array({item("a"), item("b")})));
  ASSERT_TRUE(reconciled);
  EXPECT_EQ(reconciled->dump(), R"({"revision":1,"scheduledCount":2})");
  // Status describes the active workspace even when the request names a different one.
  const auto status = call("reminders_status", {{"schemaVersion", 1}, {"workspaceId", "another"}});
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["activeWorkspaceId"], "guest");
  EXPECT_EQ((*status)["pendingIds"], json::array({"a", "b"}));
  const auto cancelled = call("reminders_cancel", {{"schemaVersion", 1}, {"workspaceId", "guest"},
                                                   {"expectedRevision", 1}, {"ids", json::array({"a"})}});
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->dump(), R"({"revision":2,"scheduledCount":1})");
}

// The conflict carries the actual revision, 0, not the 3 that was sent. The cancel shows that with
// no active workspace there is nothing to cancel, even for an empty list of ids.
TEST_F(HandlerTest, EngineErrorsPassThrough) {
  EXPECT_EQ(call("reminders_reconcile", reconcile_request(3, json::array())).error(), PlatformError::cas_conflict(0));
  EXPECT_EQ(call("reminders_cancel", {{"workspaceId", "guest"}, {"expectedRevision", 0}, {"ids", json::array()}}).error(),
            PlatformError::workspace_inactive());
}

// The setting is read again on each request, so a change made between two calls shows in the
// second.
TEST_F(HandlerTest, PermissionFollowsTheSetting) {
  EXPECT_EQ(call("native_request_notification_permission", {{"schemaVersion", 1}})->dump(), R"({"permission":"granted"})");
  platform_.setting = windows_api::NotificationSetting::DisabledForUser;
  EXPECT_EQ(call("native_request_notification_permission", {{"schemaVersion", 1}})->dump(), R"({"permission":"denied"})");
}

// With the identity registered, malformed members are refused. An unknown command name gets the
// same error even when its workspace and revision are well formed.
TEST_F(HandlerTest, RequestMembersAreTestedInOrder) {
  EXPECT_EQ(call("reminders_status", {{"workspaceId", 1}}).error(), PlatformError::invalid_input());
  EXPECT_EQ(call("reminders_reconcile", {{"workspaceId", "w"}, {"expectedRevision", -1}, {"items", 5}}).error(),
            PlatformError::invalid_input());
  EXPECT_EQ(call("reminders_reconcile", {{"workspaceId", "w"}, {"expectedRevision", 1.0}}).error(),
            PlatformError::invalid_input());
  EXPECT_EQ(call("reminders_reconcile", {{"workspaceId", "w"}, {"expectedRevision", 0}, {"items", 5}}).error(),
            PlatformError::invalid_input());
  EXPECT_EQ(call("reminders_cancel", {{"workspaceId", "w"}, {"expectedRevision", 0}, {"ids", json::array({1})}}).error(),
            PlatformError::invalid_input());
  EXPECT_EQ(call("reminders_other", {{"workspaceId", "w"}, {"expectedRevision", 0}}).error(), PlatformError::invalid_input());
}

TEST_F(HandlerTest, UnregisteredIdentityAnswersTheUnavailableForms) {
  ASSERT_TRUE(call("reminders_reconcile", reconcile_request(0, json::array({item("a")}))));
  {
    // Leaves a plan for revision 2 pending in the journal, as if a change had been recorded but
    // not completed. The block closes the connection before the handler opens its own.
    auto connection = windows_reminders::open_reminder_journal(path_);
    auto journal = windows_reminders::read_reminder_journal(*connection);
    journal->pending = windows_reminders::JournalPlan{2, "guest", {}, 0};
    ASSERT_TRUE(windows_reminders::write_reminder_journal(*connection, *journal));
  }
  registered_ = false;
  const int opens = notifier_opens_;
  // The workspaceId has the wrong type, yet status succeeds: the identity is checked before the
  // members. The reply gives the committed revision 1, so the pending plan is not carried out, and
  // lists no pending ids although "a" was scheduled.
  const auto status = call("reminders_status", {{"workspaceId", 5}});
  ASSERT_TRUE(status);
  EXPECT_EQ(status->dump(), R"({"activeWorkspaceId":"guest","background":"unavailable","missedCount":0,)"
                            R"("pendingIds":[],"permission":"unavailable","revision":1,"timing":"unavailable"})");
  EXPECT_EQ(call("native_request_notification_permission", json::object())->dump(), R"({"permission":"unavailable"})");
  EXPECT_EQ(call("reminders_reconcile", json::object()).error(), PlatformError::platform_unavailable());
  EXPECT_EQ(call("reminders_cancel", json::object()).error(), PlatformError::platform_unavailable());
  // The notifier stays unopened for all four commands while the identity is not registered.
  EXPECT_EQ(notifier_opens_, opens);
}

TEST_F(HandlerTest, FailureOrder) {
  // A poisoned lock: the database is never opened.
  identity_fails_ = true;
  EXPECT_EQ(call("reminders_status", {{"workspaceId", "w"}}).error(), PlatformError::platform_operation_failed());
  EXPECT_TRUE(std::filesystem::exists(path_));  // opened before the identity check
  identity_fails_ = false;

  // Points the state at a path in a fresh directory, so that a file appearing there would prove
  // the database had been opened.
  ScratchDirectory other;
  const auto unopened = other.file("windows-reminders.sqlite3");
  *state_->lock() = unopened;
  try {
    auto guard = state_->lock();
    // Unwinding destroys the guard while the exception is in flight, which poisons the lock. Each
    // later command then fails on taking it, before the journal or the identity check is reached.
    throw 1;
  } catch (int) {
  }
  const int checks = identity_checks_;
  for (const char* name : {"reminders_status", "reminders_reconcile", "reminders_cancel",
                           "native_request_notification_permission"}) {
    EXPECT_EQ(call(name, json::object()).error(), PlatformError::platform_operation_failed());
  }
  EXPECT_FALSE(std::filesystem::exists(unopened));
  EXPECT_EQ(identity_checks_, checks);
}

// The journal is created normally first, then its version is raised to 2 over a connection closed
// before the commands run.
TEST_F(HandlerTest, NewerJournalIsSchemaUnsupportedForEveryCommand) {
  { ASSERT_TRUE(windows_reminders::open_reminder_journal(path_)); }
  storage::testing_support::ScratchDirectory unused;
  {
    auto connection = windows_reminders::open_reminder_journal(path_);
    ASSERT_TRUE(storage::execute(*connection, "PRAGMA user_version=2"));
  }
  // The answer is the same with and without a registered identity, because the journal's version
  // is examined before the identity. Otherwise the unregistered case would give the unavailable
  // forms.
  for (bool registered : {true, false}) {
    registered_ = registered;
    EXPECT_EQ(call("native_request_notification_permission", json::object()).error(),
              PlatformError::schema_unsupported());
    EXPECT_EQ(call("reminders_status", {{"workspaceId", "w"}}).error(), PlatformError::schema_unsupported());
  }
}

}  // namespace
}  // namespace tessavorin::windows_product
