/*
 * Keeps scheduled toasts, notification history and per-application settings in one SQLite
 * database. A caller loads XML into a document, builds a toast from it, sets its fields in memory
 * and hands it to a notifier, which writes the row. Creating a notifier opens a connection and
 * begins a write transaction that lasts until commit() or until the last holder of the connection
 * goes away. history() joins that connection while it is alive and otherwise opens its own, where
 * each deletion takes effect at once.
 */
#include "windows_api/file_notifications.h"

#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "storage/sqlite.h"
#include "windows_api/date_time.h"
#include "windows_api/xml_well_formed.h"

namespace tessavorin::windows_api {

namespace {

constexpr int kBusyTimeoutMs = 2000;
// user_version is set last, inside the same transaction as the tables, so a file that reports
// version 1 has the complete schema.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS scheduled(seq INTEGER PRIMARY KEY, id TEXT NOT NULL, tag TEXT NOT NULL, "
    "toast_group TEXT NOT NULL, delivery INTEGER NOT NULL, content TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scheduled_by_delivery ON scheduled(delivery);"
    "CREATE TABLE IF NOT EXISTS history(seq INTEGER PRIMARY KEY, tag TEXT NOT NULL, toast_group TEXT NOT NULL, "
    "content TEXT NOT NULL, popup INTEGER NOT NULL, expires INTEGER);"
    "CREATE TABLE IF NOT EXISTS settings(app_id TEXT PRIMARY KEY, setting INTEGER NOT NULL);"
    "PRAGMA user_version=1;";

}  // namespace

struct FileNotificationPlatform::Database {
  explicit Database(storage::Connection connection) : connection(std::move(connection)) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  // Commits what a notifier left open, so dropping it without commit() still tries to keep its
  // writes. The body runs before the connection member is destroyed, while the handle is still
  // usable.
  ~Database() {
    if (in_transaction && !storage::execute(connection, "COMMIT")) {
      // The transaction ends with the connection: nothing of it was made.
    }
  }

  ApiResult<void> run(std::string_view sql) {
    if (!storage::execute(connection, sql)) return api_failure();
    return {};
  }

  storage::Connection connection;
  bool in_transaction = false;
};

namespace {

using Database = FileNotificationPlatform::Database;

ApiResult<std::shared_ptr<Database>> open_database(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return api_failure();
  const std::filesystem::path path = std::filesystem::absolute(folder / kNotificationsFileName, error);
  if (error) return api_failure();
  // NOMUTEX turns off SQLite's own locking of the connection, so one connection must not be used
  // by two threads at once.
  auto connection = storage::Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                                                 SQLITE_OPEN_NOMUTEX);
  if (!connection) return api_failure();
  if (sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs) != SQLITE_OK) return api_failure();
  // Opened and closed by every command: no checkpoint at each close (the log is checkpointed as
  // it grows).
  if (sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
    return api_failure();
  }
  auto database = std::make_shared<Database>(std::move(*connection));
  std::int64_t version = 0;
  {
    auto statement = storage::Statement::prepare(database->connection, "PRAGMA user_version");
    if (!statement) return api_failure();
    const auto row = statement->step();
    if (!row || !*row) return api_failure();
    const auto read = statement->column_integer(0);
    // 0 is what SQLite reports for a new file and 1 is this schema; other numbers fail before a
    // table is touched.
    if (!read || *read < 0 || *read > 1) return api_failure();
    version = *read;
  }
  if (version == 0) {
    // WAL must be chosen outside a transaction, so it comes before BEGIN. The mode is stored in
    // the file and later opens keep it, which is why only version 0 sets it.
    if (!database->run("PRAGMA journal_mode=WAL")) return api_failure();
    // Takes the write lock at once: of two processes that both read version 0, the second waits
    // and then finds the tables made.
    if (!database->run("BEGIN IMMEDIATE")) return api_failure();
    // CREATE ... IF NOT EXISTS: another process may have made the schema meanwhile.
    if (!storage::execute_script(database->connection, kSchema) || !database->run("COMMIT")) {
      (void)database->run("ROLLBACK");
      return api_failure();
    }
  }
  // Unlike the journal mode, this setting belongs to the connection and has to be repeated at each
  // open. In WAL mode FULL syncs the log at every commit.
  if (!database->run("PRAGMA synchronous=FULL")) return api_failure();
  return database;
}

class FileXmlDocument final : public XmlDocument {
 public:
  ApiResult<void> load_xml(std::string_view text) override {
    if (!is_well_formed_xml(text)) return api_failure();
    xml_ = std::string(text);
    return {};
  }
  const std::string& xml() const override { return xml_; }

 private:
  std::string xml_;
};

// Holds the fields in memory until FileNotifier::show copies them into a history row; changes made
// after that do not reach the row.
class FileToast final : public ToastNotification {
 public:
  explicit FileToast(std::string xml) : xml(std::move(xml)) {}
  ApiResult<void> set_suppress_popup(bool suppress) override {
    suppress_popup = suppress;
    return {};
  }
  ApiResult<void> set_tag(std::string_view value) override {
    tag = std::string(value);
    return {};
  }
  ApiResult<void> set_group(std::string_view value) override {
    group = std::string(value);
    return {};
  }
  ApiResult<void> set_expiration_time(DateTime value) override {
    expires = value;
    return {};
  }

  std::string xml;
  bool suppress_popup = false;
  std::string tag;
  std::string group;
  std::optional<DateTime> expires;
};

// seq is the link to the table: empty for a toast just created, set by add_to_schedule or by
// FileWalk, and needed by remove_from_schedule to find the row.
class FileScheduled final : public ScheduledToastNotification {
 public:
  FileScheduled(std::string xml, DateTime delivery, std::optional<std::int64_t> seq = std::nullopt)
      : xml(std::move(xml)), delivery(delivery), seq(seq) {}
  ApiResult<void> set_id(std::string_view value) override {
    id_ = std::string(value);
    return {};
  }
  ApiResult<void> set_tag(std::string_view value) override {
    tag = std::string(value);
    return {};
  }
  ApiResult<void> set_group(std::string_view value) override {
    group = std::string(value);
    return {};
  }
  ApiResult<std::string> id() const override { return id_; }

  std::string xml;
  DateTime delivery;
  std::optional<std::int64_t> seq;  // the row, for a toast read from the schedule
  std::string tag;
  std::string group;

 private:
  std::string id_;
};

struct ScheduledRow {
  std::int64_t seq;
  std::string id;
};

// Walks a snapshot of the rows, so deleting while walking skips nothing: with seq 3, 5 and 8,
// removing 5 still leaves 8 as the next.
class FileWalk final : public ScheduledToastWalk {
 public:
  explicit FileWalk(std::vector<ScheduledRow> rows) : rows_(std::move(rows)) {}
  ApiResult<bool> has_current() override { return position_ < rows_.size(); }
  ApiResult<std::unique_ptr<ScheduledToastNotification>> current() override {
    if (position_ >= rows_.size()) return api_failure();
    // Only id and seq are filled in, which is enough to identify and remove the row. Content is
    // empty and delivery is 0, so adding such a toast again would store a blank one.
    auto toast = std::make_unique<FileScheduled>(std::string(), 0, rows_[position_].seq);
    (void)toast->set_id(rows_[position_].id);
    return std::unique_ptr<ScheduledToastNotification>(std::move(toast));
  }
  ApiResult<bool> move_next() override {
    if (position_ < rows_.size()) ++position_;
    return position_ < rows_.size();
  }

 private:
  std::vector<ScheduledRow> rows_;
  std::size_t position_ = 0;
};

class FileList final : public ScheduledToastList {
 public:
  explicit FileList(std::vector<ScheduledRow> rows) : rows_(std::move(rows)) {}
  ApiResult<std::unique_ptr<ScheduledToastWalk>> first() override {
    return std::unique_ptr<ScheduledToastWalk>(std::make_unique<FileWalk>(rows_));
  }
  ApiResult<std::uint32_t> size() override { return static_cast<std::uint32_t>(rows_.size()); }

 private:
  std::vector<ScheduledRow> rows_;
};

class FileNotifier final : public ToastNotifier {
 public:
  FileNotifier(std::shared_ptr<Database> database, std::string application_id)
      : database_(std::move(database)), application_id_(std::move(application_id)) {}

  ApiResult<NotificationSetting> setting() override {
    auto statement = storage::Statement::prepare(database_->connection, "SELECT setting FROM settings WHERE app_id=?1");
    if (!statement) return api_failure();
    statement->bind_text(1, application_id_);
    const auto row = statement->step();
    if (!row) return api_failure();
    // A failed step was handled above; a successful step without a row means that nothing is
    // stored for this application, which counts as Enabled.
    if (!*row) return NotificationSetting::Enabled;
    const auto value = statement->column_integer(0);
    if (!value || *value < 0 || *value > static_cast<std::int64_t>(NotificationSetting::DisabledByManifest)) {
      return api_failure();
    }
    return static_cast<NotificationSetting>(*value);
  }

  ApiResult<void> show(ToastNotification& toast) override {
    // The toast must be one that this platform created; for another implementation the reference
    // cast throws std::bad_cast.
    const auto& shown = dynamic_cast<FileToast&>(toast);
    auto statement = storage::Statement::prepare(
        database_->connection,
        "INSERT INTO history(tag,toast_group,content,popup,expires) VALUES(?1,?2,?3,?4,?5)");
    if (!statement) return api_failure();
    statement->bind_text(1, shown.tag);
    statement->bind_text(2, shown.group);
    statement->bind_text(3, shown.xml);
    // A toast shown with its popup suppressed goes to the notification centre only: the
    // delivery agent never shows it.
    statement->bind_integer(4, shown.suppress_popup ? 0 : 1);
    if (shown.expires) {
      statement->bind_integer(5, *shown.expires);
    } else {
      statement->bind_null(5);
    }
    if (!statement->run()) return api_failure();
    return {};
  }

  ApiResult<std::unique_ptr<ScheduledToastList>> scheduled_toasts() override {
    // Runs on the notifier's own connection, so rows added earlier in the uncommitted transaction
    // are listed too. They are read to the end up front, leaving no half-read query behind while
    // the caller deletes.
    auto statement = storage::Statement::prepare(database_->connection, "SELECT seq,id FROM scheduled ORDER BY seq");
    if (!statement) return api_failure();
    std::vector<ScheduledRow> rows;
    for (;;) {
      const auto row = statement->step();
      if (!row) return api_failure();
      if (!*row) break;
      const auto seq = statement->column_integer(0);
      const auto id = statement->column_text(1);
      if (!seq || !id) return api_failure();
      rows.push_back({*seq, std::string(*id)});
    }
    return std::unique_ptr<ScheduledToastList>(std::make_unique<FileList>(std::move(rows)));
  }

  ApiResult<void> add_to_schedule(ScheduledToastNotification& toast) override {
    auto& scheduled = dynamic_cast<FileScheduled&>(toast);
    const auto id = scheduled.id();
    if (!id) return api_failure();
    auto statement = storage::Statement::prepare(
        database_->connection,
        "INSERT INTO scheduled(id,tag,toast_group,delivery,content) VALUES(?1,?2,?3,?4,?5)");
    if (!statement) return api_failure();
    statement->bind_text(1, *id);
    statement->bind_text(2, scheduled.tag);
    statement->bind_text(3, scheduled.group);
    statement->bind_integer(4, scheduled.delivery);
    statement->bind_text(5, scheduled.xml);
    if (!statement->run()) return api_failure();
    // seq is the table's INTEGER PRIMARY KEY and so equals the rowid. It must be read before
    // another insert on this connection replaces it.
    scheduled.seq = sqlite3_last_insert_rowid(database_->connection.handle());
    return {};
  }

  ApiResult<void> remove_from_schedule(ScheduledToastNotification& toast) override {
    const auto& scheduled = dynamic_cast<FileScheduled&>(toast);
    if (!scheduled.seq) return {};  // never added: nothing to remove
    // Deletes by seq because the table lets ids repeat. A row that is already gone still counts as
    // success.
    auto statement = storage::Statement::prepare(database_->connection, "DELETE FROM scheduled WHERE seq=?1");
    if (!statement) return api_failure();
    statement->bind_integer(1, *scheduled.seq);
    if (!statement->run()) return api_failure();
    return {};
  }

  ApiResult<void> commit() override {
    if (!database_->in_transaction) return {};
    // Cleared before COMMIT so that after a failure the Database destructor does not try to commit
    // again. Once committed, later writes through this notifier run outside a transaction and take
    // effect one by one.
    database_->in_transaction = false;
    if (!database_->run("COMMIT")) {
      (void)database_->run("ROLLBACK");
      return api_failure();
    }
    return {};
  }

 private:
  std::shared_ptr<Database> database_;
  std::string application_id_;
};

class FileHistory final : public ToastHistory {
 public:
  explicit FileHistory(std::shared_ptr<Database> database) : database_(std::move(database)) {}
  // The history table has no application column, so the id is ignored and the rows of the whole
  // table go.
  ApiResult<void> clear_with_id(std::string_view) override { return database_->run("DELETE FROM history"); }
  ApiResult<void> remove_grouped_tag_with_id(std::string_view tag, std::string_view group, std::string_view) override {
    auto statement =
        storage::Statement::prepare(database_->connection, "DELETE FROM history WHERE tag=?1 AND toast_group=?2");
    if (!statement) return api_failure();
    statement->bind_text(1, tag);
    statement->bind_text(2, group);
    if (!statement->run()) return api_failure();
    return {};
  }

 private:
  std::shared_ptr<Database> database_;
};

class NoApartment final : public Apartment {
 public:
  ApiResult<ApartmentEntry> enter_multithreaded() override { return ApartmentEntry::Entered; }
  void leave() override {}
};

}  // namespace

FileNotificationPlatform::FileNotificationPlatform(std::filesystem::path folder)
    : folder_(std::move(folder)), apartment_(std::make_unique<NoApartment>()) {}
FileNotificationPlatform::~FileNotificationPlatform() = default;

Apartment& FileNotificationPlatform::apartment() { return *apartment_; }

ApiResult<std::shared_ptr<Database>> FileNotificationPlatform::database() {
  // Sharing matters while a notifier holds the write lock: a second connection would wait up to
  // kBusyTimeoutMs for it and then fail. open_ does not keep the connection alive by itself.
  if (auto open = open_.lock()) return open;
  return open_database(folder_);
}

ApiResult<std::unique_ptr<ToastNotifier>> FileNotificationPlatform::create_toast_notifier_with_id(
    std::string_view application_id) {
  // Each notifier gets a fresh connection, so a second one made while the first holds its
  // transaction fails unless the first ends within the busy timeout.
  auto database = open_database(folder_);
  if (!database) return api_failure();
  // The write lock is taken now and not at the first insert, so what the caller reads from the
  // schedule cannot be changed by another process before it writes.
  if (!(*database)->run("BEGIN IMMEDIATE")) return api_failure();
  (*database)->in_transaction = true;
  open_ = *database;
  return std::unique_ptr<ToastNotifier>(std::make_unique<FileNotifier>(std::move(*database), std::string(application_id)));
}

ApiResult<std::unique_ptr<ToastHistory>> FileNotificationPlatform::history() {
  auto database = this->database();
  if (!database) return api_failure();
  return std::unique_ptr<ToastHistory>(std::make_unique<FileHistory>(std::move(*database)));
}

ApiResult<std::unique_ptr<XmlDocument>> FileNotificationPlatform::create_xml_document() {
  return std::unique_ptr<XmlDocument>(std::make_unique<FileXmlDocument>());
}

ApiResult<std::unique_ptr<ToastNotification>> FileNotificationPlatform::create_toast_notification(
    const XmlDocument& content) {
  return std::unique_ptr<ToastNotification>(std::make_unique<FileToast>(content.xml()));
}

ApiResult<std::unique_ptr<ScheduledToastNotification>> FileNotificationPlatform::create_scheduled_toast_notification(
    const XmlDocument& content, DateTime delivery_time) {
  return std::unique_ptr<ScheduledToastNotification>(std::make_unique<FileScheduled>(content.xml(), delivery_time));
}

DateTime SystemPreciseClock::now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Counts 100-nanosecond steps since 1601: 0 seconds and 250 nanoseconds give
  // 116,444,736,000,000,000 + 2, the last 50 nanoseconds being dropped.
  return (static_cast<DateTime>(now.tv_sec) + kSecondsFrom1601To1970) * kIntervalsPerSecond + now.tv_nsec / 100;
}

}  // namespace tessavorin::windows_api
