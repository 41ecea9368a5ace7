/*
 * Pins the exact form of the URL a reminder toast launches and the refusal of anything that
 * departs from it. The url helper assembles scheme, workspace hash, revision and record id, with
 * valid defaults so that a case can spoil one part. Accepted URLs are compared with the parsed
 * activation, refused ones must all give invalid_input, and one test feeds the parser a link taken
 * from generated toast XML.
 */
#include "windows_product/reminder_activation.h"

#include <gtest/gtest.h>

#include "reminder_content/reminder_hash.h"
#include "reminder_content/toast_content.h"

namespace tessavorin::windows_product {
namespace {

const std::string kHash = windows_reminders::sha256_hex("guest");
const std::string kRecord = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::string url(std::string_view revision, std::string_view record = kRecord, std::string_view hash = kHash) {
  return "tessavorin-reminder://open/" + std::string(hash) + "/" + std::string(revision) + "/" + std::string(record);
}

TEST(ReminderUrl, AcceptedForms) {
  const auto zero = parse_reminder_url(url("0"));
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, (ReminderActivation{kHash, kRecord, 0}));
  // The longest accepted form: 27 characters of scheme and host, 64 of hash, 16 of revision, 36 of
  // record id and two slashes make 145. The revision is 2^53 - 1, the largest allowed.
  EXPECT_EQ(url("9007199254740991").size(), 145u);
  EXPECT_EQ(parse_reminder_url(url("9007199254740991"))->revision, 9007199254740991u);
  // The record id may be in upper case and is returned as written, not folded. The hash has no
  // such freedom: the refused table has one with a capital A.
  const auto upper = parse_reminder_url(url("3", "0F8FAD5B-D9CB-469F-A165-70867728950E"));
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->record_id, "0F8FAD5B-D9CB-469F-A165-70867728950E");
}

// Ties the toast builder to the parser, so a change to the link format on one side alone fails
// here.
TEST(ReminderUrl, TheToastLaunchTargetParsesBack) {
  const platform_contract::Item item{"a", kRecord, "2030-01-01T00:00:00Z", "t", ""};
  const std::string xml = windows_reminders::build_reminder_toast_xml("guest", 42, item);
  // Skips the 8 characters of the attribute name, equals sign and opening quote; the link runs up
  // to the next quote.
  const auto start = xml.find("launch=\"") + 8;
  const auto parsed = parse_reminder_url(xml.substr(start, xml.find('"', start) - start));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, (ReminderActivation{kHash, kRecord, 42}));
}

class RefusedUrl : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedUrl, IsInvalidInput) {
  const auto parsed = parse_reminder_url(GetParam());
  ASSERT_FALSE(parsed) << GetParam();
  EXPECT_EQ(parsed.error(), platform_contract::PlatformError::invalid_input());
}

// The revisions include 2^53, one above the limit, and 2^64, which would wrap to 0 in 64 bits.
// Leading zeros and signs are refused so that each number has one spelling. One record id keeps
// its 36 characters but has a hyphen shifted by one place.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedUrl,
    ::testing::Values(url("9007199254740992"), url("18446744073709551616"), url("00"), url("01"), url("+1"), url("-1"),
                      url(""), url("1", kRecord, std::string(63, 'a')), url("1", kRecord, std::string(65, 'a')),
                      url("1", kRecord, "A" + kHash.substr(1)), url("1", "0f8fad5bd-9cb-469f-a165-70867728950e"),
                      url("1", "0f8fad5g-d9cb-469f-a165-70867728950e"), url("1", "0f8fad5bd9cb469fa16570867728950e"),
                      url("1") + "/", url("1") + "/x", url("1") + "?", url("1") + "#", url("1") + "?a=b",
                      "TESSAVORIN-REMINDER://open/" + kHash + "/1/" + kRecord,
                      "tessavorin-reminder://OPEN/" + kHash + "/1/" + kRecord,
                      "tessavorin-reminder://open:80/" + kHash + "/1/" + kRecord,
                      "tessavorin-reminder://u@open/" + kHash + "/1/" + kRecord, " " + url("1"), url("1") + " ",
                      url("1") + "\n", "tessavorin-reminder://open/" + kHash + "/./1/" + kRecord,
                      "tessavorin-reminder://open", url("1") + std::string(513 - url("1").size(), 'a'), ""));

TEST(ReminderUrl, LengthIsCheckedFirst) { EXPECT_FALSE(parse_reminder_url(std::string(513, 'a'))); }

}  // namespace
}  // namespace tessavorin::windows_product
