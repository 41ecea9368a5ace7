// The reminder journal: the plan in force ("current") and a plan written ahead of its
// application ("pending"), kept as one compact JSON document of at most 524,288 bytes.
//
// Written form (no whitespace anywhere):
//   {"current":PLAN,"pending":PLAN-or-null}
//   PLAN = {"revision":N,"workspaceId":TEXT-or-null,"items":[ITEM,...],"missedCount":N}
//   ITEM = {"id":T,"recordId":T,"fireAt":T,"title":T,"body":T}
// Strings escape only '"', '\' and the controls below U+0020; DEL and non-ASCII go out as UTF-8.
//
// Reading is strict JSON: members in any order, unknown or repeated members refused, integers
// from 0 to 2^64 - 1 without fraction or exponent, "pending" and "workspaceId" absent or null
// for none, an item's "body" absent for the empty text. A journal may also be the array
// [current, pending]. Contents are not validated beyond their shape.
//
// Plain values and pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform_contract/reminder_items.h"
#include "platform_fields/platform_error.h"
#include "platform_fields/record_codec.h"

namespace tessavorin::windows_reminders {

using platform_contract::Item;
using platform_contract::PlatformError;
using platform_contract::PlatformResult;

// The largest journal text, in bytes, on writing and on reading.
inline constexpr std::size_t kMaxJournalBytes = 524'288;

struct JournalPlan {
  std::uint64_t revision = 0;
  std::optional<std::string> workspace_id;  // none only in the empty journal
  std::vector<Item> items;                   // in plan order
  std::uint64_t missed_count = 0;

  bool operator==(const JournalPlan&) const = default;
};

struct Journal {
  JournalPlan current;
  std::optional<JournalPlan> pending;

  bool operator==(const Journal&) const = default;
};

const platform_contract::RecordDescription<JournalPlan>& describe(std::type_identity<JournalPlan>);
const platform_contract::RecordDescription<Journal>& describe(std::type_identity<Journal>);

// Revision 0, no workspace, no items, nothing missed, nothing pending.
Journal empty_journal();

// Appends the compact text of `plan` / `item`. Fails only on text that is not UTF-8.
PlatformResult<void> write_journal_plan(const JournalPlan& plan, std::string& buffer);
PlatformResult<void> write_journal_item(const Item& item, std::string& buffer);

// The stored text of `journal`: "INVALID_INPUT" when it would pass kMaxJournalBytes,
// "PLATFORM_OPERATION_FAILED" when it cannot be formed.
PlatformResult<std::string> journal_to_text(const Journal& journal);

// The journal of a stored text: "PLATFORM_OPERATION_FAILED" for a text over kMaxJournalBytes
// or one that breaks a reading rule.
PlatformResult<Journal> journal_from_text(std::string_view text);

}  // namespace tessavorin::windows_reminders
