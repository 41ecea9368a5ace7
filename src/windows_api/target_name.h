// How the credential store compares targets: without regard to ASCII case. Both the keyring
// and the in-memory store key their credentials by this folded form.
//
// Pure function; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace tessavorin::windows_api {

// `target` with the ASCII capitals A to Z made small; every other byte as it is.
std::string fold_target_case(std::string_view target);

}  // namespace tessavorin::windows_api
