// Reads a JSON file of tests/fixtures with the host's strict parser, so that the numbers keep
// the kinds their text gives them (1.0 stays a floating-point number).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/parse.h"

namespace tessavorin::testing {

inline nlohmann::json read_json_fixture(const std::string& name) {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto value = json::parse_json(text.str(), 256);
  EXPECT_TRUE(value) << name;
  return value ? std::move(*value) : nlohmann::json();
}

}  // namespace tessavorin::testing
