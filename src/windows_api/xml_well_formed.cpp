#include "windows_api/xml_well_formed.h"

#include <climits>
#include <memory>
#include <random>

#include <expat.h>

namespace tessavorin::windows_api {
namespace {

// One random salt for the process: expat would otherwise ask the system for entropy on every
// parser, twice per reminder of a plan.
unsigned long process_hash_salt() {
  static const unsigned long salt = [] {
    std::random_device device;
    return (static_cast<unsigned long>(device()) << 32) ^ device();
  }();
  return salt;
}

}  // namespace

bool is_well_formed_xml(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                            &XML_ParserFree);
  if (!parser) return false;
  XML_SetHashSalt(parser.get(), process_hash_salt());
  // A document type declaration could define entities; a toast never has one.
  XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    XML_StopParser(static_cast<XML_Parser>(data), XML_FALSE);
  });
  XML_SetUserData(parser.get(), parser.get());
  return XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
}

}  // namespace tessavorin::windows_api
