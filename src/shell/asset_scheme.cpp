/*
 * Answers requests for a custom URI scheme from an asset table. Registration gives WebKit a plain
 * pointer to the app context, and WebKit hands it back with each request; the handler then
 * compares the host, looks up the path and finishes the request with an error or a 200 response.
 */
#include "shell/asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>

#include "config/app_config.h"
#include "shell/gobject_ptr.h"

namespace tessavorin::shell {

namespace {

// Finishes the request, so the caller must return right after it and not finish the request again.
void fail(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const config::AppContext*>(data);
  GCharPtr host(nullptr);
  if (GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr)) {
    // The host belongs to the parsed URI and is copied before that is freed. An unparsable address
    // and one without a host both leave it null and are refused below.
    host.reset(g_strdup(g_uri_get_host(uri)));
    g_uri_unref(uri);
  }
  if (!host || context.config.asset_host != host.get()) {
    fail(request, "unknown host");
    return;
  }
  auto answer = context.assets.serve(webkit_uri_scheme_request_get_path(request));
  if (!answer) {
    fail(request, "asset unavailable");
    return;
  }
  // The body moves to the heap so that the bytes can point into it without a copy. The stream may
  // outlive this function, and the string is deleted when the last reference to the bytes goes.
  auto* body = new std::string(std::move(answer->body));
  GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer owned) { delete static_cast<std::string*>(owned); }, body));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), answer->media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (answer->is_entry_document) {
    const std::string policy = config::entry_document_csp(context.config, context.script_hashes);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const config::AppContext& context) {
  const char* scheme = context.config.asset_scheme.c_str();
  // The cast only fits the C callback's data type; the handler reads the context as const again.
  webkit_web_context_register_uri_scheme(web_context, scheme, serve, const_cast<config::AppContext*>(&context),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace tessavorin::shell
