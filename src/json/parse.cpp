#include "json/parse.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessavorin::json {
namespace {

using Json = nlohmann::json;

// Builds the value as nlohmann's parser reports it, refusing too-deep values and repeated
// member names as they appear. The parser itself keeps its nesting on a heap stack.
class StrictDomBuilder {
 public:
  StrictDomBuilder(Json& root, std::size_t max_depth) : root_(root), max_depth_(max_depth) {}

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(Json::number_integer_t value) { return add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return add(value); }
  bool string(Json::string_t& value) { return add(std::move(value)); }
  bool binary(Json::binary_t& /*value*/) { return fail(ParseError::Malformed); }

  bool start_object(std::size_t /*size*/) { return open(Json::value_t::object); }
  bool start_array(std::size_t /*size*/) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    const auto [member, added] = open_containers_.back()->emplace(std::move(name), nullptr);
    if (!added) return fail(ParseError::DuplicateMember);
    pending_member_ = &member.value();
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& /*error*/) {
    return fail(ParseError::Malformed);
  }

  ParseError error() const { return error_.value_or(ParseError::Malformed); }

 private:
  // Places `value` in the container being read (or as the root); nullptr when too deep.
  template <class Value>
  Json* place(Value&& value) {
    if (open_containers_.size() > max_depth_) return nullptr;
    if (open_containers_.empty()) {
      root_ = Json(std::forward<Value>(value));
      return &root_;
    }
    Json& container = *open_containers_.back();
    if (container.is_array()) {
      container.emplace_back(std::forward<Value>(value));
      return &container.back();
    }
    *pending_member_ = Json(std::forward<Value>(value));
    return pending_member_;
  }

  template <class Value>
  bool add(Value&& value) {
    return place(std::forward<Value>(value)) != nullptr || fail(ParseError::TooDeep);
  }

  bool open(Json::value_t kind) {
    Json* container = place(kind);
    if (container == nullptr) return fail(ParseError::TooDeep);
    open_containers_.push_back(container);
    return true;
  }

  bool close() {
    open_containers_.pop_back();
    return true;
  }

  bool fail(ParseError error) {
    if (!error_) error_ = error;
    return false;
  }

  Json& root_;
  const std::size_t max_depth_;
  // Containers being read, outermost first. Pointers stay valid: a container only gains
  // members after the nested value it holds last is complete.
  std::vector<Json*> open_containers_;
  Json* pending_member_ = nullptr;  // the member whose value comes next
  std::optional<ParseError> error_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

base::Expected<nlohmann::json, ParseError> parse_json(std::string_view text, std::size_t max_depth) {
  // nlohmann's reader skips a byte-order mark and stops at a NUL byte; a JSON text has neither.
  if (text.starts_with(kByteOrderMark) || text.find('\0') != std::string_view::npos) {
    return base::unexpected(ParseError::Malformed);
  }
  Json root;
  StrictDomBuilder builder(root, max_depth);
  bool complete = false;
  try {
    complete = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, /*strict=*/true);
  } catch (const Json::exception&) {
    complete = false;
  }
  if (!complete) return base::unexpected(builder.error());
  return root;
}

}  // namespace tessavorin::json
