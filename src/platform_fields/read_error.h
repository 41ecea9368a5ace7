// ReadError is the failure of a typed record reader: a description of the first fault, for the
// host's own use. Every caller answers it with the contract's one refusal, "INVALID_INPUT",
// so the description never reaches the page.
//
// A plain value; thread-safe to copy.
#pragma once

#include <string>

#include "platform_fields/platform_error.h"

namespace tessavorin::platform_contract {

struct ReadError {
  std::string description;
};

// The refusal that answers a reading failure: "INVALID_INPUT" without a revision. The
// description is dropped.
inline PlatformError invalid_input_from_json_error(ReadError&&) { return PlatformError::invalid_input(); }

}  // namespace tessavorin::platform_contract
