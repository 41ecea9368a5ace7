/*
 * Keeps credentials as items in the Secret Service's default collection through libsecret, found
 * by their case-folded target name. Each operation first fetches the collection and gives up when
 * the service fails or the collection is locked; reading and deleting then search it. For those
 * two a missing collection means "not found", while a write counts it as a failure. The libsecret
 * calls block, and the factory hands out the store wrapped in a TimeLimitedCredentialStore.
 */
#include "desktop_services/keyring_credential_store.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <memory>
#include <optional>
#include <string>

#include "windows_api/target_name.h"
#include "windows_api/time_limited_credential_store.h"

namespace tessavorin::desktop_services {

namespace {

// These deleters pair each GLib or libsecret object with its own release call, so early returns
// give everything back. unique_ptr skips the deleter for null, so empty results need no check.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
// Drops the reference on each item as well as freeing the list; g_list_free alone would leak the
// items.
struct ItemListFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

// Collects a call's error; the error itself is not examined, since every cause is a failure.
class CallError {
 public:
  CallError() = default;
  // Two owners of one GError would free it twice, so copying is ruled out.
  CallError(const CallError&) = delete;
  CallError& operator=(const CallError&) = delete;
  ~CallError() { g_clear_error(&error_); }
  // Clears an earlier error first, because GLib expects the slot to hold null when a call starts.
  // default_collection relies on this when it passes one CallError to two calls.
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  bool set() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

// The static keeps the schema alive for later calls, and the entry with the null name ends its
// attribute list. Under SECRET_SCHEMA_NONE the schema's name takes part in matching, so changing
// kKeyringSchemaName would hide items already stored.
const SecretSchema* session_schema() {
  static const SecretSchema schema = {
      kKeyringSchemaName,
      SECRET_SCHEMA_NONE,
      {{kKeyringTargetAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

base::Unexpected<windows_api::CredentialError> failed() { return {windows_api::CredentialError::Failed}; }
base::Unexpected<windows_api::CredentialError> not_found() { return {windows_api::CredentialError::NotFound}; }

// The default collection, when the service answers and has one; `locked` tells its state.
struct DefaultCollection {
  // Separates "could not ask" from "asked, and there is none": false with a null `collection` lets
  // a read answer NotFound instead of Failed.
  bool service_failed = false;
  GObjectPtr<SecretCollection> collection;
};

DefaultCollection default_collection() {
  CallError error;
  GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
  if (!service) return {true, nullptr};
  GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
      service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
  // The error decides here, not the pointer: libsecret returns null without an error when no
  // collection carries the alias.
  if (error.set()) return {true, nullptr};
  return {false, std::move(collection)};
}

// The attribute table that finds `target`; the folded text must outlive it.
HashTablePtr target_attributes(const std::string& folded) {
  // Created without free functions, the table never releases its key or value, so both can be
  // borrowed pointers.
  HashTablePtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(attributes.get(), const_cast<char*>(kKeyringTargetAttribute), const_cast<char*>(folded.c_str()));
  return attributes;
}

// The collection's items of `target`; nullopt when the search failed.
std::optional<ItemListPtr> search(SecretCollection* collection, const std::string& folded, bool load_secrets) {
  CallError error;
  const auto attributes = target_attributes(folded);
  // Without SECRET_SEARCH_ALL libsecret returns a single match, and both the choice of the newest
  // item and the delete loop would miss duplicates.
  const int flags = SECRET_SEARCH_ALL | (load_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
  ItemListPtr items(secret_collection_search_sync(collection, session_schema(), attributes.get(),
                                                  static_cast<SecretSearchFlags>(flags), nullptr, error.out()));
  if (error.set()) return std::nullopt;
  for (GList* node = items.get(); node; node = node->next) {
    // One locked item fails the whole search. Skipping it could make a read return an older value,
    // or a delete report success with an item left behind.
    if (secret_item_get_locked(SECRET_ITEM(node->data))) return std::nullopt;
  }
  return items;
}

}  // namespace

windows_api::CredentialResult<void> KeyringCredentialStore::do_write(std::string_view target,
                                                                     std::span<const std::uint8_t> blob) {
  const auto found = default_collection();
  if (found.service_failed || !found.collection) return failed();
  // A locked collection is a failure; nothing here asks the service to unlock it, which could
  // bring up a prompt.
  if (secret_collection_get_locked(found.collection.get())) return failed();

  // The folded text is the lookup key while the label keeps the spelling as given, so targets that
  // differ only in case share one item.
  const std::string folded = windows_api::fold_target_case(target);
  const std::string label(target);
  const auto attributes = target_attributes(folded);
  // Copied into the library's own secure memory, which it overwrites when it releases it.
  SecretValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(blob.data()), static_cast<gssize>(blob.size()),
                                        "application/octet-stream"));
  CallError error;
  // SECRET_ITEM_CREATE_REPLACE makes an item with the same attributes take the new value instead
  // of gaining a second one beside it.
  GObjectPtr<SecretItem> item(secret_item_create_sync(found.collection.get(), session_schema(), attributes.get(),
                                                      label.c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr,
                                                      error.out()));
  if (!item || error.set()) return failed();
  return {};
}

windows_api::CredentialResult<windows_api::SecretBytes> KeyringCredentialStore::do_read(std::string_view target) {
  const auto found = default_collection();
  if (found.service_failed) return failed();
  if (!found.collection) return not_found();
  if (secret_collection_get_locked(found.collection.get())) return failed();

  auto items = search(found.collection.get(), windows_api::fold_target_case(target), true);
  if (!items) return failed();
  // The outer optional tells whether the search worked; a null pointer inside it is GLib's empty
  // list, so nothing matched.
  if (!*items) return not_found();
  // One item per target is all a write leaves; should there be more, the newest counts.
  SecretItem* newest = nullptr;
  for (GList* node = items->get(); node; node = node->next) {
    auto* item = SECRET_ITEM(node->data);
    // The comparison is strict, so the first of equal times stays: with 100, 250 and 250 the
    // second item is chosen.
    if (!newest || secret_item_get_modified(item) > secret_item_get_modified(newest)) newest = item;
  }
  SecretValuePtr value(secret_item_get_secret(newest));
  if (!value) return failed();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  windows_api::SecretBytes copy(std::span(reinterpret_cast<const std::uint8_t*>(bytes), length));
  // Must come after `copy` has been built from these bytes. `value` still owns the buffer and
  // releases it on return.
  if (length > 0) sodium_memzero(const_cast<gchar*>(bytes), length);
  return copy;
}

windows_api::CredentialResult<void> KeyringCredentialStore::do_delete(std::string_view target) {
  const auto found = default_collection();
  if (found.service_failed) return failed();
  if (!found.collection) return not_found();
  if (secret_collection_get_locked(found.collection.get())) return failed();

  // Passes false because deleting needs only the items, so no secret is loaded.
  auto items = search(found.collection.get(), windows_api::fold_target_case(target), false);
  if (!items) return failed();
  if (!*items) return not_found();
  // Stops at the first failure without undoing earlier deletions: if the second of three fails,
  // the first is gone, the third is untouched and the answer is Failed.
  for (GList* node = items->get(); node; node = node->next) {
    CallError error;
    if (!secret_item_delete_sync(SECRET_ITEM(node->data), nullptr, error.out()) || error.set()) return failed();
  }
  return {};
}

std::shared_ptr<windows_api::CredentialStore> keyring_credential_store(std::chrono::milliseconds limit) {
  return std::make_shared<windows_api::TimeLimitedCredentialStore>(std::make_shared<KeyringCredentialStore>(), limit);
}

}  // namespace tessavorin::desktop_services
