/*
 * Extracts a toast's launch target and first two texts by running Expat over the whole XML, with a
 * Reader as the state its handlers share. on_start opens a text, on_characters collects it and
 * on_end stores it by position. The result is returned only if the parse succeeded and the root
 * was a toast.
 */
#include "reminder_agent/toast_text.h"

#include <expat.h>

#include <cstring>
#include <memory>

namespace tessavorin::reminder_agent {
namespace {

struct Reader {
  ToastText text;
  int depth = 0;
  bool root_is_toast = false;
  int texts_seen = 0;
  bool in_text = false;
  std::string current;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& reader = *static_cast<Reader*>(data);
  ++reader.depth;
  if (reader.depth == 1) {
    reader.root_is_toast = std::strcmp(name, "toast") == 0;
    // Expat passes names and values alternately in one array that ends with a null name.
    for (int at = 0; attributes[at] != nullptr; at += 2) {
      if (std::strcmp(attributes[at], "launch") == 0) reader.text.launch = attributes[at + 1];
    }
    return;
  }
  if (std::strcmp(name, "text") == 0 && !reader.in_text) {
    reader.in_text = true;
    reader.current.clear();
  }
}

void on_end(void* data, const XML_Char* name) {
  auto& reader = *static_cast<Reader*>(data);
  --reader.depth;
  if (reader.in_text && std::strcmp(name, "text") == 0) {
    reader.in_text = false;
    // An empty text element counts as well, so a toast with an empty title still has its second
    // text read as the body.
    if (reader.texts_seen == 0) reader.text.title = reader.current;
    if (reader.texts_seen == 1) reader.text.body = reader.current;
    ++reader.texts_seen;
  }
}

void on_characters(void* data, const XML_Char* characters, int length) {
  auto& reader = *static_cast<Reader*>(data);
  // Expat may deliver one text in several pieces, for example around an entity, hence the append.
  if (reader.in_text) reader.current.append(characters, static_cast<std::size_t>(length));
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<ToastText> read_toast_text(std::string_view xml) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser) return std::nullopt;
  Reader reader;
  XML_SetUserData(parser.get(), &reader);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_characters);
  // XML_Parse takes the length as an int, so larger sizes must be refused before the cast.
  if (xml.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) {
    return std::nullopt;
  }
  if (!reader.root_is_toast) return std::nullopt;
  return reader.text;
}

}  // namespace tessavorin::reminder_agent
