// Reading of request bodies and the account fields in them. The rules are never stricter than
// the page's: an e-mail address of at most 254 UTF-16 units holding "@" between other
// characters and no control character; a password of 12 to 128 code points.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sync_service/api_error.h"

namespace tessavorin::sync_service {

inline constexpr std::size_t kMaxEmailUnits = 254;
inline constexpr std::size_t kMinPasswordCodePoints = 12;
inline constexpr std::size_t kMaxPasswordCodePoints = 128;
inline constexpr std::size_t kMaxBodyDepth = 64;

// The body as a JSON object with no members outside `members` (INVALID_INPUT, field "body").
ApiResult<nlohmann::json> read_object(std::string_view body, std::initializer_list<std::string_view> members);
// The text member `name` (INVALID_INPUT with that field when absent or not a text).
ApiResult<std::string> text_member(const nlohmann::json& object, const char* name);

// The address trimmed of surrounding white space, ASCII letters in lower case.
ApiResult<std::string> normalized_email(std::string_view text, const char* field);
// Refuses passwords outside 12 to 128 code points (INVALID_INPUT with `field`).
ApiResult<void> check_new_password(std::string_view password, const char* field);
// UTF-16 length of well-formed UTF-8 text.
std::size_t utf16_units(std::string_view text);
// UUID text of either case (8-4-4-4-12 hexadecimal digits), lower-cased; nullopt when the text is not one.
std::optional<std::string> uuid_text(std::string_view text);

}  // namespace tessavorin::sync_service
