/*
 * Builds the JSON error body from code, field and params; status and retry_after_s stay outside
 * it.
 */
#include "sync_service/api_error.h"

namespace tessavorin::sync_service {

nlohmann::json error_body(const ApiError& error) {
  nlohmann::json body = {{"code", error.code}};
  if (error.field) body["field"] = *error.field;
  if (error.params) body["params"] = *error.params;
  return body;
}

}  // namespace tessavorin::sync_service
