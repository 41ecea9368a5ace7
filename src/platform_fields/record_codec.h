// The one reader and the one writer of every platform request record, driven by a description
// per record: its name, its members in declared order (name, kind, presence) and how short its
// array form may be. The reader and the writer of a record use the same description, so they
// cannot disagree on names, order or kinds.
//
// Reading rules, the same for every record and every record nested in one:
// - an object is read by exact, case-sensitive member name; a member the record does not
//   declare is refused; a required member that is missing is refused;
// - an array is read by position in declared order; it holds one element per member, and may
//   stop early only after `min_array_length` elements; more elements than members are refused;
// - any other value where a record is expected is refused;
// - a member's value must be of its kind: a text only a string, a boolean only true or false,
//   an unsigned integer of N bits only a JSON integer from 0 to 2^N - 1, a signed 64-bit integer
//   only a JSON integer in that range, a list only an array of its kind; a floating-point
//   number (1.0, 1e3) is never an integer; null only where the member is optional.
// Texts move from the value into the record; the value is consumed whatever the outcome.
//
// Writing makes a new JSON object of every member in declared order; since nlohmann::json
// keeps object members in byte order of their names, that order leaves no trace in the value.
//
// Pure functions; thread-safe.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "json/read.h"
#include "platform_fields/read_error.h"

namespace tessavorin::platform_contract {

template <class T>
using ReadResult = base::Expected<T, ReadError>;

// How a member may be absent and how an absent value is written back.
enum class Presence {
  Required,            // present, never null
  Nullable,            // std::optional: missing or null reads as none; written as null
  Omittable,           // std::optional: missing or null reads as none; left out when written
  DefaultWhenMissing,  // a text read as empty when missing (null is still refused); always written
};

template <class R>
struct Member {
  std::string_view name;
  Presence presence;
  base::Expected<void, ReadError> (*read)(R& record, nlohmann::json&& value);
  void (*write)(const R& record, nlohmann::json& object, std::string_view name);
};

// Records have at most this many members (the widget snapshot has 17).
inline constexpr std::size_t kMaxRecordMembers = 32;

template <class R>
struct RecordDescription {
  std::string_view name;               // the record's name, e.g. "WidgetItem"
  std::span<const Member<R>> members;  // in declared order
  std::size_t min_array_length;        // elements the array form needs at least
};

// A record type R is described by a function `describe(std::type_identity<R>)` in R's own
// namespace that answers its RecordDescription.
template <class R>
concept DescribedRecord = requires { { describe(std::type_identity<R>{}) } -> std::same_as<const RecordDescription<R>&>; };

// However long an array claims to be, no list reserves more than 1 MiB before its elements
// are read; beyond that it grows as they are.
inline constexpr std::size_t kListReservationBytes = 1'048'576;

namespace codec_detail {

using Json = nlohmann::json;
using Step = base::Expected<void, ReadError>;

inline base::Unexpected<ReadError> failure(std::string description) { return {ReadError{std::move(description)}}; }

inline base::Unexpected<ReadError> wrong_kind(const Json& found, std::string_view expected) {
  return failure("invalid type: " + std::string(found.type_name()) + ", expected " + std::string(expected));
}

}  // namespace codec_detail

template <class T>
struct FieldKind;  // how a value of C++ type T is read from and written to JSON

template <DescribedRecord R>
ReadResult<R> read_record(nlohmann::json&& value);
template <DescribedRecord R>
nlohmann::json write_record(const R& record);
template <class T>
ReadResult<std::vector<T>> read_list(nlohmann::json&& value);

template <>
struct FieldKind<std::string> {
  static codec_detail::Step read(std::string& out, nlohmann::json&& value) {
    if (!value.is_string()) return codec_detail::wrong_kind(value, "a string");
    out = std::move(value.get_ref<std::string&>());
    return {};
  }
  static nlohmann::json write(const std::string& text) { return text; }
};

template <>
struct FieldKind<bool> {
  static codec_detail::Step read(bool& out, nlohmann::json&& value) {
    if (!value.is_boolean()) return codec_detail::wrong_kind(value, "a boolean");
    out = value.get<bool>();
    return {};
  }
  static nlohmann::json write(bool flag) { return flag; }
};

// Unsigned integers of 8, 32 and 64 bits: a JSON integer from 0 to the width's maximum.
template <class U>
  requires std::is_same_v<U, std::uint8_t> || std::is_same_v<U, std::uint32_t> || std::is_same_v<U, std::uint64_t>
struct FieldKind<U> {
  static codec_detail::Step read(U& out, nlohmann::json&& value) {
    if (!value.is_number_integer()) return codec_detail::wrong_kind(value, "an unsigned integer");
    const auto number = json::read_unsigned(value);
    if (!number || *number > std::numeric_limits<U>::max()) {
      return codec_detail::failure("invalid value: " + value.dump() + ", expected an unsigned integer of " +
                                   std::to_string(8 * sizeof(U)) + " bits");
    }
    out = static_cast<U>(*number);
    return {};
  }
  static nlohmann::json write(U number) { return static_cast<std::uint64_t>(number); }
};

// Signed 64-bit integers: a JSON integer from -2^63 to 2^63 - 1.
template <>
struct FieldKind<std::int64_t> {
  static codec_detail::Step read(std::int64_t& out, nlohmann::json&& value) {
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return codec_detail::failure("invalid value: " + value.dump() + ", expected a signed 64-bit integer");
      }
      out = static_cast<std::int64_t>(number);
      return {};
    }
    if (!value.is_number_integer()) return codec_detail::wrong_kind(value, "a signed 64-bit integer");
    out = value.get<std::int64_t>();
    return {};
  }
  // Zero and above as a non-negative integer, below zero as a negative one.
  static nlohmann::json write(std::int64_t number) {
    if (number >= 0) return static_cast<std::uint64_t>(number);
    return number;
  }
};

// An optional member: null reads as none. Whether a missing member is allowed, and how none is
// written, is the member's Presence.
template <class T>
struct FieldKind<std::optional<T>> {
  static codec_detail::Step read(std::optional<T>& out, nlohmann::json&& value) {
    if (value.is_null()) {
      out.reset();
      return {};
    }
    T inner{};
    if (auto step = FieldKind<T>::read(inner, std::move(value)); !step) return step;
    out = std::move(inner);
    return {};
  }
  static nlohmann::json write(const std::optional<T>& optional) {
    return optional ? FieldKind<T>::write(*optional) : nlohmann::json(nullptr);
  }
};

template <class T>
struct FieldKind<std::vector<T>> {
  static codec_detail::Step read(std::vector<T>& out, nlohmann::json&& value) {
    auto list = read_list<T>(std::move(value));
    if (!list) return base::unexpected(list.error());
    out = std::move(*list);
    return {};
  }
  static nlohmann::json write(const std::vector<T>& list) {
    nlohmann::json array = nlohmann::json::array();
    array.get_ref<nlohmann::json::array_t&>().reserve(list.size());
    for (const T& element : list) array.push_back(FieldKind<T>::write(element));
    return array;
  }
};

// A map of texts, from an object whose every member value is a string; keys in byte order.
template <>
struct FieldKind<std::map<std::string, std::string>> {
  static codec_detail::Step read(std::map<std::string, std::string>& out, nlohmann::json&& value) {
    if (!value.is_object()) return codec_detail::wrong_kind(value, "a map");
    for (auto& [key, text] : value.get_ref<nlohmann::json::object_t&>()) {
      if (!text.is_string()) return codec_detail::wrong_kind(text, "a string");
      out.emplace(key, std::move(text.get_ref<std::string&>()));
    }
    return {};
  }
  static nlohmann::json write(const std::map<std::string, std::string>& map) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, text] : map) object[key] = text;
    return object;
  }
};

template <DescribedRecord R>
struct FieldKind<R> {
  static codec_detail::Step read(R& out, nlohmann::json&& value) {
    auto record = read_record<R>(std::move(value));
    if (!record) return base::unexpected(record.error());
    out = std::move(*record);
    return {};
  }
  static nlohmann::json write(const R& record) { return write_record(record); }
};

namespace codec_detail {

template <class P>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
  using Record = R;
  using Type = T;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <auto Field, Presence presence>
constexpr Member<typename MemberPointer<decltype(Field)>::Record> make_member(std::string_view name) {
  using R = typename MemberPointer<decltype(Field)>::Record;
  using T = typename MemberPointer<decltype(Field)>::Type;
  return {
      name,
      presence,
      [](R& record, Json&& value) { return FieldKind<T>::read(record.*Field, std::move(value)); },
      [](const R& record, Json& object, std::string_view member_name) {
        if constexpr (presence == Presence::Omittable) {
          if (!(record.*Field)) return;
        }
        object[std::string(member_name)] = FieldKind<T>::write(record.*Field);
      },
  };
}

}  // namespace codec_detail

// Member factories, one per presence; the member's kind follows from the field's C++ type.
template <auto Field>
constexpr auto required_member(std::string_view name) {
  return codec_detail::make_member<Field, Presence::Required>(name);
}
template <auto Field>
  requires codec_detail::kIsOptional<typename codec_detail::MemberPointer<decltype(Field)>::Type>
constexpr auto nullable_member(std::string_view name) {
  return codec_detail::make_member<Field, Presence::Nullable>(name);
}
template <auto Field>
  requires codec_detail::kIsOptional<typename codec_detail::MemberPointer<decltype(Field)>::Type>
constexpr auto omittable_member(std::string_view name) {
  return codec_detail::make_member<Field, Presence::Omittable>(name);
}
template <auto Field>
  requires std::is_same_v<typename codec_detail::MemberPointer<decltype(Field)>::Type, std::string>
constexpr auto defaulted_member(std::string_view name) {
  return codec_detail::make_member<Field, Presence::DefaultWhenMissing>(name);
}

// Reads one record from an object or an array, by its description.
template <DescribedRecord R>
ReadResult<R> read_record(nlohmann::json&& value) {
  using codec_detail::failure;
  const RecordDescription<R>& description = describe(std::type_identity<R>{});
  const auto members = description.members;
  const auto plural = members.size() == 1 ? " element" : " elements";
  const std::string record_name = "struct " + std::string(description.name);
  R record{};

  if (value.is_object()) {
    std::bitset<kMaxRecordMembers> seen;
    for (auto& [name, member_value] : value.get_ref<nlohmann::json::object_t&>()) {
      const auto member = std::find_if(members.begin(), members.end(), [&](const Member<R>& m) { return m.name == name; });
      if (member == members.end()) return failure("unknown field `" + name + "` of " + record_name);
      if (auto step = member->read(record, std::move(member_value)); !step) return base::unexpected(step.error());
      seen.set(static_cast<std::size_t>(member - members.begin()));
    }
    for (std::size_t position = 0; position < members.size(); ++position) {
      if (!seen.test(position) && members[position].presence == Presence::Required) {
        return failure("missing field `" + std::string(members[position].name) + "`");
      }
    }
    return record;
  }

  if (value.is_array()) {
    auto& elements = value.get_ref<nlohmann::json::array_t&>();
    for (std::size_t position = 0; position < members.size(); ++position) {
      if (position == elements.size()) {
        if (position >= description.min_array_length) break;
        return failure("invalid length " + std::to_string(position) + ", expected " + record_name + " with " +
                       std::to_string(members.size()) + plural);
      }
      if (auto step = members[position].read(record, std::move(elements[position])); !step) {
        return base::unexpected(step.error());
      }
    }
    if (elements.size() > members.size()) {
      return failure("invalid length " + std::to_string(elements.size()) + ", expected fewer elements in array");
    }
    return record;
  }

  return codec_detail::wrong_kind(value, record_name);
}

// Reads a list: an array whose every element is read as T, in order.
template <class T>
ReadResult<std::vector<T>> read_list(nlohmann::json&& value) {
  if (!value.is_array()) return codec_detail::wrong_kind(value, "a sequence");
  auto& elements = value.get_ref<nlohmann::json::array_t&>();
  std::vector<T> list;
  list.reserve(std::min(elements.size(), std::max<std::size_t>(1, kListReservationBytes / sizeof(T))));
  for (auto& element : elements) {
    T entry{};
    if (auto step = FieldKind<T>::read(entry, std::move(element)); !step) return base::unexpected(step.error());
    list.push_back(std::move(entry));
  }
  return list;
}

// Writes every member of `record` into a new object.
template <DescribedRecord R>
nlohmann::json write_record(const R& record) {
  nlohmann::json object = nlohmann::json::object();
  for (const Member<R>& member : describe(std::type_identity<R>{}).members) member.write(record, object, member.name);
  return object;
}

// A description with `members` in declared order, whose array form holds every member unless
// `min_array_length` says how many it needs at least.
template <class R, std::size_t N>
constexpr RecordDescription<R> describe_record(std::string_view name, const std::array<Member<R>, N>& members,
                                               std::size_t min_array_length = N) {
  static_assert(N <= kMaxRecordMembers);
  return {name, members, min_array_length};
}

}  // namespace tessavorin::platform_contract
