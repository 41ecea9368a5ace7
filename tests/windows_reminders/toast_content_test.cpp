/*
 * Checks the XML built for a reminder toast and the hash prefixes that identify one. One fixed
 * document is compared byte for byte, a table covers the escaper alone, and random titles and
 * bodies go through the builder and then through expat. For the random texts the test works out
 * what expat should decode with its own encoder, character filter and line-end handling, so a
 * mistake in the builder is not mirrored in the expectation. The last test ties tags, groups and
 * the workspace check to plain sha256_hex calls.
 */
#include "reminder_content/toast_content.h"

#include <gtest/gtest.h>

#include <random>

#include <expat.h>

#include "reminder_content/reminder_hash.h"

namespace tessavorin::windows_reminders {
namespace {

// The fixed id "a" and record id matter to callers: the golden document spells out the record id,
// and the tag test hashes "guest/a".
Item item_with(std::string title, std::string body) {
  return Item{"a", "0f8fad5b-d9cb-469f-a165-70867728950e", "2030-01-01T00:00:00Z", std::move(title), std::move(body)};
}

TEST(ToastContent, GoldenDocument) {
  const std::string hash = sha256_hex("guest");
  EXPECT_EQ(hash, "84983c60f7daadc1cb8698621f802c0d9f9a3c3c295c810748fb048115c186ec");
  // The launch path is the workspace hash, the number 42 and the record id. Non-ASCII text stays
  // as raw UTF-8, and an empty body still yields its own empty text element.
  EXPECT_EQ(build_reminder_toast_xml("guest", 42, item_with("开会 🎉", "")),
            "<toast activationType=\"protocol\" launch=\"tessavorin-reminder://open/" + hash +
                "/42/0f8fad5b-d9cb-469f-a165-70867728950e\"><visual><binding template=\"ToastGeneric\"><text>"
                "开会 🎉</text><text></text></binding></visual></toast>");
}

TEST(ToastContent, RecordIdIsEscapedInTheLaunchAttribute) {
  auto item = item_with("t", "b");
  item.record_id = "a\"&<";
  const std::string xml = build_reminder_toast_xml("w", 1, item);
  // The match runs up to the attribute's closing quote, so it also proves that nothing unescaped
  // was left between the record id and the end of the attribute.
  EXPECT_NE(xml.find("/1/a&quot;&amp;&lt;\">"), std::string::npos) << xml;
}

struct EscapeCase {
  std::string input;
  std::string output;
};

class XmlEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscape, Table) { EXPECT_EQ(xml_escape_text(GetParam().input), GetParam().output); }

// Input is escaped without looking for entities already in it, so "&amp;" gains a second layer.
// Some literals are split before "b" because b is a hex digit and would otherwise extend the \x
// escape.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlEscape,
    ::testing::Values(EscapeCase{"a&b'c\"d<e>f", "a&amp;b&apos;c&quot;d&lt;e&gt;f"},
                      EscapeCase{"&amp;", "&amp;amp;"},
                      EscapeCase{"x\x01y\x1Fz", "xyz"},
                      EscapeCase{"\t\n\r", "\t\n\r"},
                      EscapeCase{"\x7F\xC2\x85", "\x7F\xC2\x85"},                  // DEL and NEL stay
                      EscapeCase{"a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "ab"},            // U+FFFE, U+FFFF dropped
                      EscapeCase{"\xEF\xBF\xBD\xF0\x9F\x8E\x89", "\xEF\xBF\xBD\xF0\x9F\x8E\x89"},  // U+FFFD, emoji
                      EscapeCase{"a\xFF\xED\xA0\x80" "b", "ab"},                   // not UTF-8, a surrogate
                      EscapeCase{"", ""}));

// The text content of the document's elements, as expat decodes it; nullopt when it refuses.
std::optional<std::vector<std::string>> parse_texts(const std::string& xml) {
  struct State {
    std::vector<std::string> texts;
    bool in_text = false;
  } state;
  // The unique_ptr frees the parser on both ways out, refusal included.
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
  XML_SetUserData(parser.get(), &state);
  // Expat takes plain function pointers, so the lambdas capture nothing and reach the state
  // through the user data pointer.
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char**) {
        auto& s = *static_cast<State*>(data);
        if (std::string_view(name) == "text") {
          // Adding the string at the start tag makes an empty element count as "", which keeps the
          // title at index 0 and the body at index 1.
          s.texts.emplace_back();
          s.in_text = true;
        }
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->in_text = false; });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
    auto& s = *static_cast<State*>(data);
    // Expat may deliver one element's text in several pieces, hence append rather than assign.
    if (s.in_text) s.texts.back().append(text, static_cast<std::size_t>(length));
  });
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) return std::nullopt;
  return state.texts;
}

// Encodes one code point without checking for surrogates; the caller replaces those first. U+1F389
// takes the last branch and gives F0 9F 8E 89.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// XML end-of-line handling: a CR LF pair and a lone CR each read as one LF.
std::string end_of_line_handled(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r') {
      out += '\n';
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

TEST(ToastContent, RandomTextsAlwaysGiveXmlThatExpatAccepts) {
  // The fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 random(20261217);
  // Mostly the interesting ranges: controls, markup characters, the ends of the planes.
  const std::vector<std::pair<char32_t, char32_t>> ranges{
      {0x00, 0x7F}, {0x80, 0x9F}, {0xD7F0, 0xD7FF}, {0xE000, 0xE010}, {0xFFF0, 0xFFFF}, {0x10000, 0x10010},
      {0x10FFF0, 0x10FFFF}, {0x20, 0x10FFFF}};
  for (int round = 0; round < 2000; ++round) {
    std::string title;
    std::string body;
    std::string expected_title;
    std::string expected_body;
    for (auto* pair : {&title, &body}) {
      const int length = static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) {
        const auto& [low, high] = ranges[random() % ranges.size()];
        char32_t c = low + static_cast<char32_t>(random() % (high - low + 1));
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFE;  // UTF-8 cannot hold a surrogate; FFFE stands in
        append_utf8(*pair, c);
        // The characters XML 1.0 allows. The FFFE put in for a surrogate is not among them, so it
        // is expected to vanish.
        const bool kept = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                          (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
        if (kept) append_utf8(pair == &title ? expected_title : expected_body, c);
      }
    }
    const std::string xml = build_reminder_toast_xml("w", 1, item_with(title, body));
    const auto texts = parse_texts(xml);
    ASSERT_TRUE(texts) << xml;
    ASSERT_EQ(texts->size(), 2u);
    // Line ends are handled on the whole filtered text, not per character: in CR, U+0001, LF the
    // control character is dropped, and the CR and LF that now touch read as one LF.
    EXPECT_EQ((*texts)[0], end_of_line_handled(expected_title));
    EXPECT_EQ((*texts)[1], end_of_line_handled(expected_body));
  }
}

TEST(ReminderHash, TagsAndGroupsAreHashPrefixes) {
  const auto item = item_with("t", "");
  EXPECT_EQ(reminder_tag("guest", item), sha256_hex("guest/a").substr(0, 16));
  EXPECT_EQ(toast_group("guest"), sha256_hex("guest").substr(0, 16));
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_TRUE(workspace_hash_matches(sha256_hex("guest"), "guest"));
  // The hash must match in full and in lower case: 63 of its 64 digits fail, and so does the
  // capital spelling below.
  EXPECT_FALSE(workspace_hash_matches(sha256_hex("guest").substr(0, 63), "guest"));
  EXPECT_FALSE(workspace_hash_matches("84983C60F7DAADC1CB8698621F802C0D9F9A3C3C295C810748FB048115C186EC", "guest"));
}

}  // namespace
}  // namespace tessavorin::windows_reminders
