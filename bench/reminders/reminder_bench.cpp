// Reminder commands over the file-backed notification substitute, against bare SQLite doing
// the same writes: a reconcile of 256 items (journal written as pending, schedule replaced in
// one transaction, journal written as applied) and a status read (journal and schedule read).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "reminder_content/toast_content.h"
#include "windows_api/file_notifications.h"
#include "windows_api/toast_notifier.h"
#include "windows_reminders/journal_database.h"
#include "windows_reminders/reconcile_engine.h"

namespace {

using namespace tessavorin;

// A fixed current time in Unix seconds, handed to the engine so that the plan's times relative to
// it are the same in every run.
constexpr std::int64_t kNow = 2'000'000'000;
constexpr int kItems = 256;

// Formats in UTC, which is what the literal Z in the pattern claims. For example, 2'000'003'600
// becomes "2033-05-18T04:33:20Z": 20 characters and a terminator, well within the 32 bytes.
std::string fire_at(std::int64_t unix_seconds) {
  const std::time_t time = unix_seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::vector<platform_contract::Item> plan_items() {
  std::vector<platform_contract::Item> items;
  // Items fire one minute apart, starting an hour after kNow. The last, index 255, fires 3600 +
  // 15300 = 18900 seconds after it, so none is already due.
  for (int index = 0; index < kItems; ++index) {
    items.push_back({"reminder-" + std::to_string(index), "0f8fad5b-d9cb-469f-a165-70867728950e",
                     fire_at(kNow + 3600 + index * 60), "Weekly planning meeting " + std::to_string(index), ""});
  }
  return items;
}

class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the final name into this string, so path_ may only be taken from it after the
    // call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tessavorin-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Scratch() {
    // Removal errors are dropped through the error_code overload, since a destructor must not
    // throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct EngineSetup {
  // Has to stay the first member: the journal path and the platform are initialised from it, and
  // reverse destruction removes the directory only after the other members are gone.
  Scratch scratch;
  std::filesystem::path journal = scratch.path() / "windows-reminders.sqlite3";
  windows_api::FileNotificationPlatform platform{scratch.path() / "windows-api"};
  windows_api::SystemPreciseClock clock;
  windows_api::FirstUseToastState first_use;
  // Carries the revision of the last plan into the next reconcile, which is why one setup serves a
  // whole run of iterations.
  std::uint64_t revision = 0;

  // Opens the journal and the notifier anew on each call, so their opening cost is part of the
  // measured time. The items come by value because the engine takes them over.
  void reconcile(std::vector<platform_contract::Item> items) {
    auto connection = windows_reminders::open_reminder_journal(journal);
    auto notifier = windows_api::open_toast_notifier(platform, clock, first_use);
    if (!connection || !notifier) std::abort();
    auto plan = windows_reminders::reconcile_reminders(*connection, *notifier, "guest", revision, std::move(items), kNow);
    if (!plan) std::abort();
    revision = plan->revision;
  }
};

void reconcile_256_store(benchmark::State& state) {
  EngineSetup setup;
  const auto items = plan_items();
  // Passing the constant list copies all 256 items on each iteration, and that copy is timed too.
  for (auto _ : state) setup.reconcile(items);
}
BENCHMARK(reconcile_256_store)->Name("reconcile_256/store")->Unit(benchmark::kMillisecond);

void status_store(benchmark::State& state) {
  EngineSetup setup;
  // Fills journal and schedule before the clock starts. With this plan already applied, the loop
  // measures reading rather than scheduling.
  setup.reconcile(plan_items());
  for (auto _ : state) {
    auto connection = windows_reminders::open_reminder_journal(setup.journal);
    auto notifier = windows_api::open_toast_notifier(setup.platform, setup.clock, setup.first_use);
    if (!connection || !notifier) std::abort();
    auto journal = windows_reminders::apply_pending_plan(*connection, *notifier, kNow);
    auto enabled = windows_api::notifications_enabled(*notifier);
    auto ids = windows_api::list_scheduled_toast_ids(*notifier);
    if (!journal || !enabled || !ids) std::abort();
    // Joins the journal's planned items with the switch state and the ids in the schedule, so all
    // three reads must have succeeded first.
    auto pending = windows_api::collect_pending_ids(journal->current.items, journal->current.workspace_id, *enabled, *ids);
    benchmark::DoNotOptimize(pending);
  }
}
BENCHMARK(status_store)->Name("status/store")->Unit(benchmark::kMillisecond);

// Bare SQLite: the same files, pragmas and rows, written and read with prepared statements.
struct BareSetup {
  // Declared before the handles and destroyed after the destructor body, so both databases are
  // closed before their directory is removed.
  Scratch scratch;
  sqlite3* journal = nullptr;
  sqlite3* queue = nullptr;

  BareSetup() {
    sqlite3_open((scratch.path() / "journal.sqlite3").c_str(), &journal);
    sqlite3_open((scratch.path() / "notifications.sqlite3").c_str(), &queue);
    for (sqlite3* db : {journal, queue}) {
      // With WAL and synchronous=FULL SQLite syncs the log at each commit, so the number of
      // transactions largely decides the cost. The synchronous setting belongs to the connection
      // and must be made on both.
      sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    // The check allows a single row with id 1, which is what lets INSERT OR REPLACE overwrite the
    // journal in place.
    sqlite3_exec(journal, "CREATE TABLE reminder_journal(id INTEGER PRIMARY KEY CHECK(id=1), value TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(queue,
                 "CREATE TABLE scheduled(seq INTEGER PRIMARY KEY, id TEXT NOT NULL, tag TEXT NOT NULL, toast_group TEXT "
                 "NOT NULL, delivery INTEGER NOT NULL, content TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
  }
  ~BareSetup() {
    sqlite3_close(journal);
    sqlite3_close(queue);
  }

  // Runs outside an explicit transaction, so each call commits by itself. SQLITE_STATIC makes
  // SQLite use the caller's bytes without copying; they stay valid because the statement is
  // finalised before returning.
  void write_journal(const std::string& text) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(journal, "INSERT OR REPLACE INTO reminder_journal(id,value) VALUES(1,?1)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  }

  // Makes three commits in the engine's order: journal, schedule, journal. Both journal writes
  // store the same text. contents must hold one entry per item at the same index.
  void reconcile(const std::vector<platform_contract::Item>& items, const std::string& journal_text,
                 const std::vector<std::string>& contents) {
    write_journal(journal_text);
    // Takes the write lock at once and keeps the delete and all inserts in one transaction, so 256
    // rows cost one commit instead of 256.
    sqlite3_exec(queue, "BEGIN IMMEDIATE; DELETE FROM scheduled", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // ?1 appears twice, so the item's id fills both the id and the tag column.
    sqlite3_prepare_v2(queue, "INSERT INTO scheduled(id,tag,toast_group,delivery,content) VALUES(?1,?1,?2,?3,?4)", -1,
                       &insert, nullptr);
    for (std::size_t index = 0; index < items.size(); ++index) {
      sqlite3_bind_text(insert, 1, items[index].id.data(), static_cast<int>(items[index].id.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, "group", -1, SQLITE_STATIC);
      // Only fills the column: index 255 gives 2'000'000'255, not the fire time in the item.
      sqlite3_bind_int64(insert, 3, kNow + static_cast<std::int64_t>(index));
      sqlite3_bind_text(insert, 4, contents[index].data(), static_cast<int>(contents[index].size()), SQLITE_STATIC);
      sqlite3_step(insert);
      // A stepped statement must be reset before new values can be bound for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(queue, "COMMIT", nullptr, nullptr, nullptr);
    write_journal(journal_text);
  }
};

// Uses the engine's own journal writer, so the bare row carries realistic text of realistic
// length.
std::string journal_text(const std::vector<platform_contract::Item>& items) {
  windows_reminders::Journal journal;
  journal.current = windows_reminders::JournalPlan{1, "guest", items, 0};
  return *windows_reminders::journal_to_text(journal);
}

std::vector<std::string> contents(const std::vector<platform_contract::Item>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(windows_reminders::build_reminder_toast_xml("guest", 1, item));
  return texts;
}

void reconcile_256_bare(benchmark::State& state) {
  BareSetup setup;
  const auto items = plan_items();
  const auto text = journal_text(items);
  const auto xml = contents(items);
  // Text and XML are prepared before the loop and the connections stay open, so this figure leaves
  // out the formatting and opening that the store version pays for.
  for (auto _ : state) setup.reconcile(items, text, xml);
}
BENCHMARK(reconcile_256_bare)->Name("reconcile_256/bare_sqlite")->Unit(benchmark::kMillisecond);

void status_bare(benchmark::State& state) {
  BareSetup setup;
  const auto items = plan_items();
  setup.reconcile(items, journal_text(items), contents(items));
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(setup.journal, "SELECT value FROM reminder_journal WHERE id=1", -1, &statement, nullptr);
    sqlite3_step(statement);
    // Fetches the stored text's length without parsing the journal, so the gap to status/store
    // includes that parsing.
    benchmark::DoNotOptimize(sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    // seq is the integer primary key, so the rows come in key order without a sort. The statement
    // variable is free for reuse because the first query was finalised.
    sqlite3_prepare_v2(setup.queue, "SELECT id FROM scheduled ORDER BY seq", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
}
BENCHMARK(status_bare)->Name("status/bare_sqlite")->Unit(benchmark::kMillisecond);

}  // namespace
