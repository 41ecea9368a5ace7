// Failures the service answers: an HTTP status and the error body the page accepts, exactly
// {"code", optional "field", optional "params"} with one of the page's 30 codes.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace tessavorin::sync_service {

struct ApiError {
  int status = 400;
  std::string code;                    // one of the page's 30 codes
  std::optional<std::string> field;    // at most 100 UTF-16 units
  std::optional<nlohmann::json> params;  // at most 10 members: text (300 units) or number values
  std::optional<int> retry_after_s;    // sent as Retry-After
};

template <class T>
using ApiResult = base::Expected<T, ApiError>;

inline base::Unexpected<ApiError> fail(int status, std::string code, std::optional<std::string> field = std::nullopt) {
  return {ApiError{status, std::move(code), std::move(field), std::nullopt, std::nullopt}};
}

// The common failures.
inline base::Unexpected<ApiError> invalid_input(std::string field) { return fail(400, "INVALID_INPUT", std::move(field)); }
inline base::Unexpected<ApiError> unauthenticated() { return fail(401, "UNAUTHENTICATED"); }
inline base::Unexpected<ApiError> storage_failure() { return fail(503, "STORAGE_IO"); }
inline base::Unexpected<ApiError> storage_busy() { return fail(503, "STORAGE_BUSY"); }

// The error body of `error`.
nlohmann::json error_body(const ApiError& error);

}  // namespace tessavorin::sync_service
