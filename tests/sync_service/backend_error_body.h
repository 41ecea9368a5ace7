// The page's acceptance rule for the service's error bodies, in C++ for the service's tests:
// a plain object with exactly "code" (one of the page's 30 codes), an optional "field" (text of
// at most 100 UTF-16 units) and optional "params" (an object of at most 10 members whose keys
// match ^[a-zA-Z][a-zA-Z0-9]{0,39}$ and whose values are texts of at most 300 UTF-16 units or
// finite numbers).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::sync_service::testing {

// nullopt when the body is accepted, else the page's field of the refusal ("error" or
// "error.params").
std::optional<std::string> check_backend_error_body(const nlohmann::json& body);

// The body as the page reads it: its member "error" when it has one, else the whole body.
const nlohmann::json& error_member_or_body(const nlohmann::json& body);

}  // namespace tessavorin::sync_service::testing
