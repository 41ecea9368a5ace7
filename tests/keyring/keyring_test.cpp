// The session vault over a real keyring (gnome-keyring-daemon on a private session bus, made by
// run-keyring.sh). Each suite is one step of a scenario that the script runs in its own bus
// session: "Unlocked" alone; "PersistWrite" then "PersistRead" (the same keyring in two bus
// sessions); "PersistWrite", then "Locked" (the keyring left locked by a wrong password), then
// "StillStored"; "NoService" on a bus without a secret service.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cctype>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract/harness_process.h"
#include "desktop_services/keyring_credential_store.h"
#include "windows_api/target_name.h"
#include "windows_vault/session_vault.h"
#include "windows_vault/stored_session.h"

namespace tessavorin::keyring {
namespace {

using contract::HarnessProcess;
using contract::SessionBus;

const std::string kAccountId = "3f2b8c1e-4d5a-4b6c-9d7e-1a2b3c4d5e6f";
const std::string kBackend = "https://sync.example.com";
// The two tokens have the same length and differ in every character, so an answer shows which of
// the two writes it comes from.
const std::string kFirstToken = std::string(43, 'a');
const std::string kSecondToken = std::string(43, 'b');

// The request that read and delete take as it stands, and to which write_line() adds the session.
nlohmann::json scope() { return {{"schemaVersion", 1}, {"backend", kBackend}, {"accountId", kAccountId}}; }

// The expiry lies in 2999, so the session cannot run out between the write in one step and the
// read in a later one. The user's id is the account id of scope().
nlohmann::json session(const std::string& token) {
  return {{"token", token}, {"expiresAt", "2999-01-01T00:00:00Z"}, {"user", {{"id", kAccountId}, {"email", "ada@example.com"}}}};
}

// Gives one line of compact JSON, {"args":{"request":...},"command":name}; dump() without an
// indent puts in no line breaks.
std::string command(const char* name, nlohmann::json request) {
  return nlohmann::json{{"command", name}, {"args", {{"request", std::move(request)}}}}.dump();
}

std::string write_line(const std::string& token) {
  nlohmann::json request = scope();
  request["session"] = session(token);
  return command("session_write", request);
}

// The expected answer as text. nlohmann::json keeps members sorted by name, so "session" comes
// before "status", and the harness has to answer in exactly this order.
std::string available(const std::string& token) {
  return nlohmann::json{{"ok", {{"session", session(token)}, {"status", "available"}}}}.dump();
}

// The fixed answers are compared as whole strings, so an added member or another member order
// makes a test fail.
const std::string kFailed = R"({"err":{"code":"PLATFORM_OPERATION_FAILED"}})";
const std::string kStored = R"({"ok":{"status":"stored"}})";
const std::string kDeleted = R"({"ok":{"status":"deleted"}})";
const std::string kAbsent = R"({"ok":{"session":null,"status":"absent"}})";
const std::string kReauth = R"({"ok":{"session":null,"status":"reauthRequired"}})";

// Computed by the vault's own function, so the tests look for the item where the vault puts it.
// The result is dereferenced unchecked: the scope has to be one that yields a target.
std::string target() {
  return *windows_vault::session_credential_target(session_rules::Scope{1, kBackend, kAccountId});
}

// Direct access to the keyring, for what the vault's answers cannot show.
struct GObjectUnref {
  // Gives back one reference. unique_ptr does not call its deleter for a null pointer, so a failed
  // lookup needs no special case.
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Uses the schema name and the attribute name of the store itself. With SECRET_SCHEMA_NONE
// libsecret also matches on the schema name, which keeps other programs' items out of a search.
// The entry with the null name ends the attribute list.
const SecretSchema kSchema = {
    desktop_services::kKeyringSchemaName,
    SECRET_SCHEMA_NONE,
    {{desktop_services::kKeyringTargetAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

// Gives null both when no service answers and when the service has no default collection; the
// error details are dropped. "NoService" relies on the null, and "Unlocked" and "Locked" check for
// it before they ask for the lock state.
GObjectPtr<SecretCollection> default_collection() {
  GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr));
  if (!service) return nullptr;
  return GObjectPtr<SecretCollection>(
      secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr));
}

// Holds copies of the strings, so that a view stays valid after the libsecret item it was taken
// from is released.
struct ItemView {
  std::string label;
  std::string target_attribute;
  std::size_t attribute_count;
  std::string object_path;
};

// Every item of the session schema, in any collection of the service.
std::vector<ItemView> session_items() {
  GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr));
  // An empty attribute table sets no condition of its own, so the schema alone selects the items.
  GHashTable* none = g_hash_table_new(g_str_hash, g_str_equal);
  // SECRET_SEARCH_ALL is needed for counting: without it the search stops at the first match, and
  // a duplicate would go unseen. The flag to unlock is not given.
  GList* items = secret_service_search_sync(service.get(), &kSchema, none, SECRET_SEARCH_ALL, nullptr, nullptr);
  g_hash_table_unref(none);
  std::vector<ItemView> views;
  for (GList* node = items; node; node = node->next) {
    auto* item = SECRET_ITEM(node->data);
    // The label is a new string and the attribute table a new reference, so both are released
    // below, after push_back has copied what it needs.
    gchar* label = secret_item_get_label(item);
    GHashTable* attributes = secret_item_get_attributes(item);
    // The value belongs to the table and must be copied before the table is released. An item
    // without the attribute shows as an empty string.
    const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, desktop_services::kKeyringTargetAttribute));
    views.push_back({label, value ? value : "", g_hash_table_size(attributes),
                     g_dbus_proxy_get_object_path(G_DBUS_PROXY(item))});
    g_hash_table_unref(attributes);
    g_free(label);
  }
  // Frees the list and the reference it holds on each item; the views no longer point into them.
  g_list_free_full(items, g_object_unref);
  return views;
}

// Stores `secret` as an item of the session schema, as another program could.
void store_raw(const std::string& secret) {
  GError* error = nullptr;
  // The attribute holds the folded target, the form under which the vault looks, so its next read
  // for scope() finds this item. The attribute pairs end with a null pointer. A failing ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_TRUE(secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, "raw", secret.c_str(), nullptr, &error,
                                         desktop_services::kKeyringTargetAttribute, windows_api::fold_target_case(target()).c_str(),
                                         nullptr));
  ASSERT_EQ(error, nullptr);
}

TEST(Unlocked, CommandsThroughTheHarness) {
  auto default_keyring = default_collection();
  ASSERT_TRUE(default_keyring);
  // The answers below hold only for an open keyring; with a locked one each command would fail, as
  // "Locked" shows.
  ASSERT_FALSE(secret_collection_get_locked(default_keyring.get()));

  // The harness has to be on the same bus as this process, because session_items() checks what the
  // harness stored.
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  EXPECT_EQ(harness.call(command("session_read", scope())), kAbsent);
  EXPECT_EQ(harness.call(write_line(kFirstToken)), kStored);
  EXPECT_EQ(harness.call(command("session_read", scope())), available(kFirstToken));
  EXPECT_EQ(harness.call(write_line(kSecondToken)), kStored);
  // The same scope in another spelling: upper-case scheme and host, the default port 443, a
  // trailing slash and an upper-case account id. It has to lead to the item written under scope().
  nlohmann::json other_form = scope();
  other_form["backend"] = "HTTPS://SYNC.example.com:443/";
  other_form["accountId"] = "3F2B8C1E-4D5A-4B6C-9D7E-1A2B3C4D5E6F";
  EXPECT_EQ(harness.call(command("session_read", other_form)), available(kSecondToken));
  // Two writes, one item: the second write replaced the first.
  EXPECT_EQ(session_items().size(), 1u);
  EXPECT_EQ(harness.call(command("session_delete", other_form)), kDeleted);
  EXPECT_EQ(harness.call(command("session_read", scope())), kAbsent);
  // Deleting a session that is not there is also answered with "deleted", so a caller may repeat
  // the command.
  EXPECT_EQ(harness.call(command("session_delete", scope())), kDeleted);
  EXPECT_TRUE(session_items().empty());
}

TEST(Unlocked, AnItemIsNamedByItsTargetOnlyAndLivesInTheDefaultCollection) {
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  ASSERT_EQ(harness.call(write_line(kFirstToken)), kStored);
  const auto items = session_items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, target());
  // "tessavorin/" has 11 characters. The attribute is thus the target with its first 11 characters
  // in lower case, and the remainder has to be free of upper-case letters already.
  EXPECT_EQ(items[0].target_attribute, "tessavorin/" + target().substr(11));
  EXPECT_EQ(items[0].attribute_count, 2u);         // "target" and the schema's own "xdg:schema"
  // The path of an item starts with the path of its collection. The temporary collection lives
  // until the end of this statement, by which time the path is copied.
  const std::string collection_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(default_collection().get()));
  EXPECT_TRUE(items[0].object_path.starts_with(collection_path + "/")) << items[0].object_path;
  // Labels are shown by keyring programs, so neither the account id nor a part of the backend's
  // host name may be readable in them.
  EXPECT_EQ(items[0].label.find(kAccountId), std::string::npos);
  EXPECT_EQ(items[0].label.find("example"), std::string::npos);
  // The tests of this suite share one keyring, and others count its items, so each has to leave it
  // empty.
  EXPECT_EQ(harness.call(command("session_delete", scope())), kDeleted);
}

TEST(Unlocked, AnUnusableItemIsDeletedByARead) {
  // Three secrets that hold no session: text that is not JSON, an object without members, and 2561
  // spaces. The read has to ask for a new sign-in and remove the item, so that the following read
  // does not meet it again.
  for (const std::string& secret : std::vector<std::string>{"not json", "{}", std::string(2561, ' ')}) {
    store_raw(secret);
    HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
    EXPECT_EQ(harness.call(command("session_read", scope())), kReauth);
    EXPECT_TRUE(session_items().empty());
  }
}

TEST(Unlocked, TheStoreComparesTargetsWithoutCaseAndKeepsItsBlobLimit) {
  // Calls the store without the harness, because the vault folds nothing visible into its answers
  // and never shows the store's own errors.
  auto store = desktop_services::keyring_credential_store();
  std::string upper = target();
  for (auto& c : upper) c = static_cast<char>(std::toupper(c));
  const std::string blob = "blob";
  // The span only points at the text. A temporary such as largest + "x" is enough, since it lives
  // until the call has returned.
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  ASSERT_TRUE(store->write_credential(upper, bytes(blob)));
  EXPECT_EQ(store->read_credential(target())->text(), "blob");
  const std::string largest(windows_api::kMaxCredentialBlobBytes, 'x');
  ASSERT_TRUE(store->write_credential(target(), bytes(largest)));
  EXPECT_EQ(store->read_credential(upper)->size(), largest.size());
  // One byte over the limit is refused, and the read after it shows that the refused write left
  // the earlier blob in place.
  EXPECT_FALSE(store->write_credential(target(), bytes(largest + "x")));
  EXPECT_EQ(store->read_credential(target())->size(), largest.size());
  ASSERT_TRUE(store->delete_credential(upper));
  EXPECT_EQ(store->read_credential(target()).error(), windows_api::CredentialError::NotFound);
  // The store reports a missing item as NotFound, whereas the vault's delete command answers
  // "deleted" in the same situation.
  EXPECT_EQ(store->delete_credential(target()).error(), windows_api::CredentialError::NotFound);
}

// Leaves its item behind on purpose: "PersistRead", "Locked" and "StillStored" start from it.
TEST(PersistWrite, StoresASession) {
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  EXPECT_EQ(harness.call(write_line(kFirstToken)), kStored);
}

// Runs on a new bus, so the session can only come from the keyring's own storage. It is removed at
// the end.
TEST(PersistRead, FindsTheSessionOfTheEarlierBusSessionAndRemovesIt) {
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  EXPECT_EQ(harness.call(command("session_read", scope())), available(kFirstToken));
  EXPECT_EQ(harness.call(command("session_delete", scope())), kDeleted);
  EXPECT_EQ(harness.call(command("session_read", scope())), kAbsent);
}

TEST(Locked, EveryCommandFailsAndNothingIsDeleted) {
  auto default_keyring = default_collection();
  ASSERT_TRUE(default_keyring);
  // Without this check a keyring that was unlocked by mistake would let the commands succeed and
  // overwrite the session that "StillStored" expects.
  ASSERT_TRUE(secret_collection_get_locked(default_keyring.get()));

  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  EXPECT_EQ(harness.call(command("session_read", scope())), kFailed);
  EXPECT_EQ(harness.call(write_line(kSecondToken)), kFailed);
  EXPECT_EQ(harness.call(command("session_delete", scope())), kFailed);
  // Still locked at the end: no command has opened the keyring on its way to failing.
  EXPECT_TRUE(secret_collection_get_locked(default_keyring.get()));
}

TEST(StillStored, TheSessionWrittenBeforeTheLockIsUnchanged) {
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  // The first token, not the second: neither the write nor the delete tried while the keyring was
  // locked took effect.
  EXPECT_EQ(harness.call(command("session_read", scope())), available(kFirstToken));
}

TEST(NoService, EveryCommandFails) {
  // A null collection confirms the setting, so the failures below are not those of a locked
  // keyring.
  ASSERT_FALSE(default_collection());
  HarnessProcess harness({}, std::nullopt, SessionBus::Inherited);
  EXPECT_EQ(harness.call(command("session_read", scope())), kFailed);
  EXPECT_EQ(harness.call(write_line(kFirstToken)), kFailed);
  EXPECT_EQ(harness.call(command("session_delete", scope())), kFailed);
}

}  // namespace
}  // namespace tessavorin::keyring
