/*
 * Packs a test's page files with Brotli into an asset table, builds a shell around them, and turns
 * asynchronous web view calls into blocking ones. The waits share one pattern: a callback sets a
 * flag on the caller's stack while the default GLib main context is run here until the flag is set
 * or the time is up. The constructor prepares the shell, open builds and activates it, and
 * navigate and evaluate then work on its web view. Closing runs the main loop a while longer
 * before the shell is dropped.
 */
#include "webview_harness.h"

#include <brotli/encode.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <stdexcept>

namespace tessavorin::shell::testing {

namespace {

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written, so the
  // worst-case buffer can be cut to fit below.
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli");
  }
  out.resize(size);
  return out;
}

// `done` is a reference because callbacks run by this very loop change it. Each iteration is
// non-blocking and followed by a 1 ms sleep, so the deadline is checked even when no event
// arrives.
void iterate_until(const bool& done, int timeout_ms = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  if (!done) throw std::runtime_error("timed out waiting for the web view");
}

}  // namespace

WebViewHarness::WebViewHarness(std::map<std::string, std::string> files, std::string identifier,
                               const std::function<void(config::AppConfig&)>& configure) {
  // Reserved up front: the asset table points into these strings.
  paths_.reserve(files.size());
  // A growing vector would move its strings, and one short enough to live inside its string object
  // would change address.
  compressed_.reserve(files.size());
  for (const auto& [path, bytes] : files) {
    paths_.push_back(path);
    compressed_.push_back(compress(bytes));
  }
  // std::map keeps paths in ascending order, as the asset table needs.
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    assets_.push_back({paths_[i], reinterpret_cast<const unsigned char*>(compressed_[i].data()), compressed_[i].size()});
  }
  config::AppConfig config = config::built_in_config();
  // Process id and object address keep harnesses that exist at the same time apart: process 42
  // with its harness at address 4096 gives "com.tessavorin.test.p42x4096".
  config.identity.identifier = !identifier.empty() ? identifier
                                                   : "com.tessavorin.test.p" + std::to_string(::getpid()) + "x" +
                                                         std::to_string(reinterpret_cast<std::uintptr_t>(this));
  if (configure) configure(config);
  shell_ = std::make_unique<Shell>(config::AppContext{std::move(config), config::resolved_permission_table(),
                                                      config::AssetTable(assets_), {}});
}

WebViewHarness::~WebViewHarness() { close(); }

void WebViewHarness::open() {
  const BuildOutcome built = shell_->build({"tessavorin-test"});
  if (built.kind != BuildOutcome::Kind::Primary) throw std::runtime_error("shell not built: " + built.error);
  shell_->activate();
  wait_for_load();
}

void WebViewHarness::wait_for_load() {
  struct State {
    bool done = false;
  } state;
  const gulong id = g_signal_connect(shell_->web_view(), "load-changed",
                                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                                       // WebKit reports this event after a failed load too, so it
                                       // ends the wait without telling success from failure.
                                       if (event == WEBKIT_LOAD_FINISHED) static_cast<State*>(data)->done = true;
                                     }),
                                     &state);
  // A load that ended before the handler was connected sends no further event, so the view's own
  // state is asked as well.
  if (!webkit_web_view_is_loading(shell_->web_view())) state.done = true;
  iterate_until(state.done);
  // The handler's data lives in this stack frame, so it must be gone before the function returns.
  g_signal_handler_disconnect(shell_->web_view(), id);
}

void WebViewHarness::navigate(const std::string& uri) {
  webkit_web_view_load_uri(shell_->web_view(), uri.c_str());
  wait_for_load();
}

std::string WebViewHarness::evaluate(const std::string& body) {
  struct State {
    bool done = false;
    std::string result;
  } state;
  // A string result keeps its JSON quotes: `return 'x'` answers "x" with the quotes. A thrown
  // string is passed on as it is, an Error as its message, and another object as JSON, so
  // {code:'A'} gives throw:{"code":"A"}.
  const std::string function = "try { return JSON.stringify(await (async () => {" + body +
                               "})()); } catch (e) { return 'throw:' + (typeof e === 'string' ? e : "
                               "(e && e.message) || JSON.stringify(e)); }";
  webkit_web_view_call_async_javascript_function(
      shell_->web_view(), function.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* view, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<State*>(data);
        GError* error = nullptr;
        // No value means that WebKit could not run the function at all, for instance on a syntax
        // error in `body`. The "error:" prefix sets that apart from "throw:", which the script
        // itself produces.
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value) {
          char* text = jsc_value_to_string(value);
          state->result = text ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          state->result = std::string("error:") + (error ? error->message : "?");
          if (error) g_error_free(error);
        }
        state->done = true;
      },
      &state);
  iterate_until(state.done);
  return state.result;
}

// May be called again, as the destructor does after a test has closed the harness: the shell is
// null by then, so there is no window and nothing happens.
void WebViewHarness::close() {
  if (GtkWindow* window = shell_ ? shell_->main_window() : nullptr) {
    gtk_widget_destroy(GTK_WIDGET(window));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
  }
  shell_.reset();
}

}  // namespace tessavorin::shell::testing
