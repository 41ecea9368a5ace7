// Row: one entry of a workspace's row collections ("records", "revisions", "outbox",
// "conflicts"): a storage id and any JSON value. A plain value.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tessavorin::storage {

struct Row {
  std::string id;
  nlohmann::json value;
};

}  // namespace tessavorin::storage
