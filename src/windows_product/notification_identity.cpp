/*
 * Registers, verifies and removes the entries that tie notifications to one executable: a shell
 * link, a URL protocol with its open command, and a record of the executable's path. Registration
 * checks who owns what is there, writes the entries and then accepts its own work only if the
 * verification finds all of them. Removal makes its ownership checks before the first change,
 * clears the toasts, and only then deletes the entries. The functions keep no state of their own;
 * everything lives behind the IdentityPlatform.
 */
#include "windows_product/notification_identity.h"

#include "json/utf8.h"
#include "windows_api/toast_schedule.h"

namespace tessavorin::windows_product {
namespace {

using platform_contract::fail;
using platform_contract::PlatformError;
using windows_api::FileProbe;
using windows_api::PathKind;

base::Unexpected<PlatformError> operation_failed() { return fail(PlatformError::platform_operation_failed()); }

// An empty path or one that is not UTF-8 counts as a failure, so the callers compare and store
// only valid text.
PlatformResult<std::string> executable_path(windows_api::IdentityPlatform& identity) {
  auto path = identity.executable_path();
  if (!path || path->empty() || !json::is_utf8(*path)) return operation_failed();
  return std::move(*path);
}

// The executable an open command starts, when it has the form open_command_text makes.
std::optional<std::string> command_executable(std::string_view command) {
  constexpr std::string_view kTail = "\" --reminder-url \"%1\"";
  // The size test covers the opening quote and the tail, so the subtraction below cannot wrap
  // around.
  if (command.size() < 1 + kTail.size() || command.front() != '"' || !command.ends_with(kTail)) return std::nullopt;
  // From "/opt/t" --reminder-url "%1" this cuts one character in front and the 21 of the tail,
  // leaving /opt/t.
  const std::string_view inner = command.substr(1, command.size() - 1 - kTail.size());
  // Registration refuses a path with a quote, so a command with one inside has no readable owner.
  if (inner.find('"') != std::string_view::npos) return std::nullopt;
  return std::string(inner);
}

// An entry that names `owner`: this executable's, stale (its executable is gone), or another's.
enum class Owner { This, Stale, Other };

// An entry without a readable owner counts as Other, which makes the callers refuse. Stale needs a
// definite NoSuchFile; any other probe answer leaves the entry protected.
Owner owner_of(windows_api::IdentityPlatform& identity, const std::optional<std::string>& owner,
               const std::string& executable) {
  if (!owner) return Owner::Other;
  if (*owner == executable) return Owner::This;
  return identity.probe_file(*owner) == FileProbe::NoSuchFile ? Owner::Stale : Owner::Other;
}

// Fails unless the link at `path`, when anything is there, is this executable's or stale.
PlatformResult<void> check_link_owner(windows_api::IdentityPlatform& identity, const std::filesystem::path& path,
                                      const std::string& executable) {
  // Whatever is found here other than Missing has to load as a link, or the caller stops before it
  // changes anything.
  if (identity.links().query(path) == PathKind::Missing) return {};
  const auto link = identity.links().load(path);
  if (!link) return operation_failed();
  if (owner_of(identity, link->target, executable) == Owner::Other) return operation_failed();
  return {};
}

// Fails unless the open command, when present, is this executable's or stale.
PlatformResult<bool> check_command_owner(windows_api::IdentityPlatform& identity, const std::string& executable) {
  const auto command = identity.registry().read_string(kCommandKey, "");
  if (!command) return operation_failed();
  // The value tells whether a command is present. Removal uses it to see if there is work left;
  // registration looks only at the error.
  if (!*command) return false;
  // The whole text is compared first, so this executable's own command passes without being taken
  // apart. A command in a foreign form yields no path and ends up as Other.
  if (**command != open_command_text(executable) &&
      owner_of(identity, command_executable(**command), executable) == Owner::Other) {
    return operation_failed();
  }
  return true;
}

}  // namespace

// The fixed text adds 22 characters, so a path at the limit of 4073 units gives a command of 4095.
// command_executable takes this form apart again, so the two must change together.
std::string open_command_text(std::string_view executable_path) {
  return "\"" + std::string(executable_path) + "\" --reminder-url \"%1\"";
}

// An entry that is absent or differs answers false, while a read that fails answers an error, so
// callers can tell "not registered" from "could not find out".
PlatformResult<bool> notification_identity_registered(windows_api::IdentityPlatform& identity) {
  const auto executable = executable_path(identity);
  if (!executable) return fail(executable.error());
  const auto record = identity.registry().read_string(kIdentityKey, kIdentityValue);
  if (!record) return operation_failed();
  if (!*record || **record != *executable) return false;
  const auto command = identity.registry().read_string(kCommandKey, "");
  if (!command) return operation_failed();
  if (!*command || **command != open_command_text(*executable)) return false;
  const auto path = identity.links().shortcut_path();
  if (!path) return operation_failed();
  // Asking for the kind first makes a missing link a plain false; load would have to report it as
  // a failure.
  if (identity.links().query(*path) != PathKind::File) return false;
  const auto link = identity.links().load(*path);
  if (!link) return operation_failed();
  if (link->target != *executable) return false;
  return link->application_id == std::optional<std::string>(windows_api::kApplicationId) &&
         link->toast_activator ==
             windows_api::ToastActivator{windows_api::ToastActivator::Kind::ClassId, std::string(kToastActivatorClassId)};
}

PlatformResult<void> register_notification_identity(windows_api::IdentityPlatform& identity) {
  const auto executable = executable_path(identity);
  if (!executable) return fail(executable.error());
  // A quote cannot be quoted in the open command, a line break not held by the link, and a
  // longer path gives an open command that could be neither verified nor removed.
  if (executable->find_first_of("\"\n\r") != std::string::npos ||
      json::utf16_units(*executable) > kMaxExecutablePathUtf16Units) {
    return operation_failed();
  }
  const auto path = identity.links().shortcut_path();
  if (!path) return operation_failed();
  if (auto owned = check_link_owner(identity, *path, *executable); !owned) return owned;
  if (auto owned = check_command_owner(identity, *executable); !owned) return fail(owned.error());

  const windows_api::ShellLink link{*executable, "", *executable, std::string(windows_api::kApplicationId),
                                    {windows_api::ToastActivator::Kind::ClassId, std::string(kToastActivatorClassId)}};
  if (!identity.links().save(*path, link)) return operation_failed();
  auto& registry = identity.registry();
  // The || chain stops at the first failed write and the record comes last. A first registration
  // that breaks off therefore leaves no record, and notification_identity_registered answers
  // false.
  if (!registry.write_string(kProtocolKey, "", kProtocolDescription) ||
      !registry.write_string(kProtocolKey, "URL Protocol", "") ||
      !registry.write_string(kCommandKey, "", open_command_text(*executable)) ||
      !registry.write_string(kIdentityKey, kIdentityValue, *executable)) {
    return operation_failed();
  }
  // Reading everything back catches an entry that was written without an error but does not
  // compare equal. A false answer becomes a failure here.
  const auto registered = notification_identity_registered(identity);
  if (!registered) return fail(registered.error());
  if (!*registered) return operation_failed();
  return {};
}

PlatformResult<void> unregister_notification_identity(windows_api::IdentityPlatform& identity, NotifierAccess access) {
  const auto executable = executable_path(identity);
  if (!executable) return fail(executable.error());
  const auto record = identity.registry().read_string(kIdentityKey, kIdentityValue);
  if (!record) return operation_failed();
  // An absent record passes, because a registration that broke off can leave a link or a command
  // without one.
  if (*record && owner_of(identity, *record, *executable) == Owner::Other) return operation_failed();
  const auto command_present = check_command_owner(identity, *executable);
  if (!command_present) return fail(command_present.error());
  const auto path = identity.links().shortcut_path();
  if (!path) return operation_failed();
  if (auto owned = check_link_owner(identity, *path, *executable); !owned) return owned;

  // With nothing left to remove, the notifier is not opened, and repeating a finished removal
  // succeeds.
  if (!*record && !*command_present && identity.links().query(*path) == PathKind::Missing) return {};

  {
    // The block ends the notifier's lifetime before the entries go. An error from one of these
    // steps returns with the link and registry entries still in place, so the removal can be run
    // again.
    auto notifier = windows_api::open_toast_notifier(*access.platform, *access.clock, *access.first_use);
    if (!notifier) return fail(notifier.error());
    if (auto cleared = windows_api::clear_scheduled_toasts(*notifier); !cleared) return cleared;
    if (auto cleared = windows_api::clear_notification_history(*access.platform); !cleared) return cleared;
    if (auto committed = windows_api::commit_toast_changes(*notifier); !committed) return committed;
  }
  // kCommandKey lies below this key, so the open command goes with the tree.
  if (!identity.registry().delete_tree(kProtocolKey)) return operation_failed();
  if (identity.links().query(*path) != PathKind::Missing && !identity.links().remove(*path)) return operation_failed();
  // The record goes last: when an earlier step fails, it still names its executable for the
  // ownership check of the next attempt.
  if (!identity.registry().delete_tree(kIdentityKey)) return operation_failed();
  return {};
}

}  // namespace tessavorin::windows_product
