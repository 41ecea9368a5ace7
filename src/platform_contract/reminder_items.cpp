/*
 * Reads reminder lists into two record types whose member tables come from one template, so their
 * names, order and optional body cannot drift apart. identify_item_member searches the same table
 * for a single name.
 */
#include "platform_contract/reminder_items.h"

namespace tessavorin::platform_contract {
namespace {

// Both records share one member list; the array form may leave out the body.
template <class R>
constexpr std::array<Member<R>, 5> reminder_members() {
  // "body" has to stay last: the array form can leave out only trailing values.
  return {
      required_member<&R::id>("id"),
      required_member<&R::record_id>("recordId"),
      required_member<&R::fire_at>("fireAt"),
      required_member<&R::title>("title"),
      defaulted_member<&R::body>("body"),
  };
}

// Five members less the body: an array of four texts reads with an empty body, while one of three
// is refused.
constexpr std::size_t kItemArrayMinimum = 4;

constexpr auto kReminderMembers = reminder_members<Reminder>();
constexpr auto kReminderDescription = describe_record<Reminder>("Reminder", kReminderMembers, kItemArrayMinimum);
constexpr auto kItemMembers = reminder_members<Item>();
constexpr auto kItemDescription = describe_record<Item>("Item", kItemMembers, kItemArrayMinimum);

}  // namespace

const RecordDescription<Reminder>& describe(std::type_identity<Reminder>) { return kReminderDescription; }
const RecordDescription<Item>& describe(std::type_identity<Item>) { return kItemDescription; }

ReadResult<std::vector<Reminder>> parse_plan_reminders(nlohmann::json&& items) {
  return read_list<Reminder>(std::move(items));
}

ReadResult<std::vector<Item>> parse_reminder_items(nlohmann::json&& items) { return read_list<Item>(std::move(items)); }

ReadResult<std::size_t> identify_item_member(std::string_view name) {
  // Positions follow the table, so reordering reminder_members changes the numbers returned here
  // as well as the array form.
  for (std::size_t position = 0; position < kItemMembers.size(); ++position) {
    if (kItemMembers[position].name == name) return position;
  }
  return codec_detail::failure("unknown field `" + std::string(name) + "` of struct Item");
}

}  // namespace tessavorin::platform_contract
