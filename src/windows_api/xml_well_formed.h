// Whether a text is one well-formed XML 1.0 document (expat), the check an XML document's load
// makes on this machine. Pure function; thread-safe.
#pragma once

#include <string_view>

namespace tessavorin::windows_api {

bool is_well_formed_xml(std::string_view text);

}  // namespace tessavorin::windows_api
