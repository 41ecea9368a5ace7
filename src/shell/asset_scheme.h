// The page's own origin: a custom URI scheme on the web context, registered as secure and
// CORS-enabled, answering from the embedded asset table.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace tessavorin::config {
struct AppContext;
}

namespace tessavorin::shell {

// Registers the scheme on `web_context`; `context` must outlive it.
void register_asset_scheme(WebKitWebContext* web_context, const config::AppContext& context);

}  // namespace tessavorin::shell
