/*
 * Turns a journal into its stored text and back. Writing goes from the journal to its plans to
 * their items, each step appending to one shared string, and the size limit is tested once the
 * text is complete. Reading tests the size first, then parses the JSON and lets the member tables
 * below map it onto the structs. The two directions share no code, so a member added, renamed or
 * removed must change in both the tables and the writers.
 */
#include "windows_reminders/journal.h"

#include <array>

#include "canonical/canonical_json.h"
#include "json/parse.h"

namespace tessavorin::windows_reminders {
namespace {

using platform_contract::describe_record;
using platform_contract::fail;
using platform_contract::nullable_member;
using platform_contract::required_member;

// These names must equal the ones write_journal_plan appends: reading refuses unknown members, so
// a name changed on one side only makes stored journals unreadable.
constexpr std::array<platform_contract::Member<JournalPlan>, 4> kPlanMembers{
    required_member<&JournalPlan::revision>("revision"),
    nullable_member<&JournalPlan::workspace_id>("workspaceId"),
    required_member<&JournalPlan::items>("items"),
    required_member<&JournalPlan::missed_count>("missedCount"),
};
constexpr auto kPlanDescription = describe_record<JournalPlan>("Plan", kPlanMembers, kPlanMembers.size());

constexpr std::array<platform_contract::Member<Journal>, 2> kJournalMembers{
    required_member<&Journal::current>("current"),
    nullable_member<&Journal::pending>("pending"),
};
constexpr auto kJournalDescription = describe_record<Journal>("Journal", kJournalMembers, kJournalMembers.size());

// journal, plan, items, item, text: nothing valid lies deeper.
constexpr std::size_t kJournalDepth = 4;

// No cap applies here; length is judged for the document as a whole in journal_to_text.
PlatformResult<void> append_string(std::string_view text, std::string& buffer) {
  if (!canonical::write_canonical_string(text, canonical::kNoCap, buffer)) {
    return fail(PlatformError::platform_operation_failed());
  }
  return {};
}

// The name goes out unescaped, so pass only literals free of quotes, backslashes and control
// characters. For "id" it appends "id": with the quotes and the colon.
void append_name(std::string_view name, std::string& buffer) {
  buffer += '"';
  buffer += name;
  buffer += "\":";
}

}  // namespace

// The type_identity argument only selects the overload, so no plan is needed to ask for its
// description.
const platform_contract::RecordDescription<JournalPlan>& describe(std::type_identity<JournalPlan>) {
  return kPlanDescription;
}
const platform_contract::RecordDescription<Journal>& describe(std::type_identity<Journal>) {
  return kJournalDescription;
}

Journal empty_journal() { return Journal{}; }

// On failure the buffer keeps what was already appended, such as the opening brace, so callers
// must discard it.
PlatformResult<void> write_journal_item(const Item& item, std::string& buffer) {
  const std::array<std::pair<std::string_view, const std::string*>, 5> members{{
      {"id", &item.id},
      {"recordId", &item.record_id},
      {"fireAt", &item.fire_at},
      {"title", &item.title},
      {"body", &item.body},
  }};
  buffer += '{';
  for (std::size_t index = 0; index < members.size(); ++index) {
    if (index > 0) buffer += ',';
    append_name(members[index].first, buffer);
    if (auto written = append_string(*members[index].second, buffer); !written) return written;
  }
  buffer += '}';
  return {};
}

PlatformResult<void> write_journal_plan(const JournalPlan& plan, std::string& buffer) {
  buffer += '{';
  append_name("revision", buffer);
  buffer += std::to_string(plan.revision);
  buffer += ',';
  append_name("workspaceId", buffer);
  // A missing workspace is written as an explicit null, which reads back as none; an empty string
  // would come back as a workspace.
  if (plan.workspace_id) {
    if (auto written = append_string(*plan.workspace_id, buffer); !written) return written;
  } else {
    buffer += "null";
  }
  buffer += ',';
  append_name("items", buffer);
  buffer += '[';
  for (std::size_t index = 0; index < plan.items.size(); ++index) {
    if (index > 0) buffer += ',';
    if (auto written = write_journal_item(plan.items[index], buffer); !written) return written;
  }
  buffer += "],";
  append_name("missedCount", buffer);
  buffer += std::to_string(plan.missed_count);
  buffer += '}';
  return {};
}

// The empty journal becomes
// {"current":{"revision":0,"workspaceId":null,"items":[],"missedCount":0},"pending":null}.
PlatformResult<std::string> journal_to_text(const Journal& journal) {
  std::string text = "{";
  append_name("current", text);
  if (auto written = write_journal_plan(journal.current, text); !written) return fail(written.error());
  text += ',';
  append_name("pending", text);
  if (journal.pending) {
    if (auto written = write_journal_plan(*journal.pending, text); !written) return fail(written.error());
  } else {
    text += "null";
  }
  text += '}';
  // Both plans count towards the limit, so a plan that fits alone can be refused while it is
  // pending beside a large current one. Exactly kMaxJournalBytes still passes.
  if (text.size() > kMaxJournalBytes) return fail(PlatformError::invalid_input());
  return text;
}

PlatformResult<Journal> journal_from_text(std::string_view text) {
  if (text.size() > kMaxJournalBytes) return fail(PlatformError::platform_operation_failed());
  auto value = json::parse_json(text, kJournalDepth);
  if (!value) return fail(PlatformError::platform_operation_failed());
  auto journal = platform_contract::read_record<Journal>(std::move(*value));
  // Every reading failure gets this same error, so callers cannot tell bad JSON from a wrong
  // shape.
  if (!journal) return fail(PlatformError::platform_operation_failed());
  return std::move(*journal);
}

}  // namespace tessavorin::windows_reminders
