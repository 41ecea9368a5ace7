// The reminder item records of "reminders_reconcile": `Reminder`, as the contract reads the
// request the page sent, and `Item`, as the reminder handler reads the normalized request again
// for the journal. Both are five texts in this member order: "id", "recordId", "fireAt",
// "title", "body". An item is an object of those members ("body" may be missing: the empty
// text; null is refused) or an array of four or five texts in that order.
//
// The readers apply no length or content rule; the plan's limits are the contract's
// (reminder_plan.h). Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform_fields/record_codec.h"

namespace tessavorin::platform_contract {

struct Reminder {
  std::string id;
  std::string record_id;
  std::string fire_at;  // RFC 3339 text
  std::string title;
  std::string body;

  bool operator==(const Reminder&) const = default;
};

struct Item {
  std::string id;
  std::string record_id;
  std::string fire_at;  // RFC 3339 text
  std::string title;
  std::string body;

  bool operator==(const Item&) const = default;
};

const RecordDescription<Reminder>& describe(std::type_identity<Reminder>);
const RecordDescription<Item>& describe(std::type_identity<Item>);

// The "items" member of a "reminders_reconcile" request (taken over), in the order sent.
ReadResult<std::vector<Reminder>> parse_plan_reminders(nlohmann::json&& items);

// The "items" member of a normalized "reminders_reconcile" request (taken over), in order.
ReadResult<std::vector<Item>> parse_reminder_items(nlohmann::json&& items);

// The position of an item member by its exact name: "id" 0, "recordId" 1, "fireAt" 2,
// "title" 3, "body" 4; any other name is an unknown field.
ReadResult<std::size_t> identify_item_member(std::string_view name);

}  // namespace tessavorin::platform_contract
