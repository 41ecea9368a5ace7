/*
 * Checks how parse_load_request turns parsed JSON into a load request. A table of texts covers the
 * accepted and refused shapes, each going through json::parse_json first, and a final request
 * checks that both members arrive with their values.
 */
#include "storage/load_request.h"

#include <gtest/gtest.h>

#include "json/parse.h"
#include "storage_test_support.h"

namespace tessavorin::storage {
namespace {

TEST(ParseLoadRequest, ReadsExactlyItsTwoMembers) {
  struct Case {
    const char* text;
    bool readable;
  };
  // Reading judges shape and type, so an unsupported version and a malformed or empty id still
  // pass. The version must be an integer that fits 32 unsigned bits: 4294967295 is the last one,
  // -0 counts as 0, and 1.0 is refused for its notation.
  for (const Case& c : {Case{R"({"schemaVersion":1,"workspaceId":"guest"})", true},
                        Case{R"({"schemaVersion":2,"workspaceId":"not/an/id"})", true},  // judged later
                        Case{R"({"schemaVersion":-0,"workspaceId":""})", true},
                        Case{R"({"schemaVersion":4294967295,"workspaceId":"guest"})", true},
                        Case{R"({"schemaVersion":4294967296,"workspaceId":"guest"})", false},
                        Case{R"({"schemaVersion":1.0,"workspaceId":"guest"})", false},
                        Case{R"({"schemaVersion":"1","workspaceId":"guest"})", false},
                        Case{R"({"schemaVersion":-1,"workspaceId":"guest"})", false},
                        Case{R"({"schemaVersion":1,"workspaceId":7})", false},
                        Case{R"({"schemaVersion":1,"workspaceId":null})", false},
                        Case{R"({"schemaVersion":1})", false}, Case{R"({"workspaceId":"guest"})", false},
                        Case{R"({"schemaVersion":1,"workspaceId":"guest","extra":0})", false},
                        Case{R"([1,"guest"])", false}, Case{"null", false}}) {
    const auto parsed = json::parse_json(c.text, 8);
    // Every text is valid JSON, so a refusal below comes from parse_load_request and not from the
    // parser.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    const auto request = parse_load_request(*parsed);
    EXPECT_EQ(request.has_value(), c.readable) << c.text;
    // The error is read only when there is one; a wrongly accepted text has already failed the
    // line above.
    if (!c.readable && !request) {
      EXPECT_EQ(request.error(), StorageError::invalid_input()) << c.text;
    }
  }
  const auto request = parse_load_request(*json::parse_json(R"({"schemaVersion":1,"workspaceId":"guest"})", 8));
  EXPECT_EQ(request->schema_version, 1u);
  EXPECT_EQ(request->workspace_id, "guest");
}

}  // namespace
}  // namespace tessavorin::storage
