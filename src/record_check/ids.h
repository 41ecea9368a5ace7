// Ids inside records: UUID text (version 1 to 8, RFC variant, any letter case).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::record_check {

// The id in lower case, else INVALID_UUID `field`.
std::string check_uuid(const nlohmann::json& value, const std::string& field);

}  // namespace tessavorin::record_check
