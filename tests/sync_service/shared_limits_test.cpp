// The service's record-sync limits are the ones the page is built against
// (tests/fixtures/shared-limits.json): a pull page of at most so many records and bytes, and
// the canonical size of one record's content.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "sync_service/record_sync.h"

namespace tessavorin::sync_service {
namespace {

TEST(SharedLimits, PullPagesAndRecordsAreBoundAsThePageExpects) {
  std::ifstream file(std::string(TESSAVORIN_FIXTURES_DIR) + "/shared-limits.json");
  const auto limits = nlohmann::json::parse(file);
  EXPECT_EQ(kMaxPullRecords, limits.at("pullPageRecords").get<std::size_t>());
  EXPECT_EQ(kMaxPullBytes, limits.at("pullPageBytes").get<std::size_t>());
  EXPECT_EQ(kMaxRecordBytes, limits.at("syncRecordBytes").get<std::size_t>());
  // A page of the service stays well under what the page's client reads of one.
  EXPECT_LT(kMaxPullBytes, limits.at("pullReplyBytes").get<std::size_t>());
}

}  // namespace
}  // namespace tessavorin::sync_service
