/*
 * Builds the GtkApplication, its one window and the web view inside, and passes control between
 * them. build() either becomes the single instance or sends its arguments to the one already
 * running; run() and activate() may follow only a Primary outcome. Both lead to on_activate(),
 * which creates the window and runs the setup step the first time and raises the window
 * afterwards. Navigation is held to the page's own origins by is_local_page_uri(), and the
 * listener table decides whether emit() runs script in the page.
 */
#include "shell/shell.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "shell/asset_scheme.h"
#include "shell/command_channel.h"
#include "shell/gobject_ptr.h"
#include "shell/page_bridge_js.h"

namespace tessavorin::shell {

namespace {

constexpr const char* kSecondInstanceAction = "second-instance";

// Joins the parts as base/identifier/webview: "/home/u/.cache" and "a.b" give
// "/home/u/.cache/a.b/webview".
std::string data_subdirectory(const char* base, const std::string& identifier) {
  GCharPtr path(g_build_filename(base, identifier.c_str(), "webview", nullptr));
  return path.get();
}

// Packs the arguments as byte strings, because a GVariant string must be UTF-8 and a path or an
// argument need not be. The result is a floating reference that the action call takes over. Its
// type must stay in step with the "(aayay)" declared in build().
GVariant* arguments_variant(const std::vector<std::string>& args, const std::string& cwd) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("aay"));
  for (const std::string& arg : args) g_variant_builder_add_value(&list, g_variant_new_bytestring(arg.c_str()));
  return g_variant_new("(aay@ay)", &list, g_variant_new_bytestring(cwd.c_str()));
}

// The page's own icon as the window's icon, drawn at the sizes window lists and task bars use.
void set_window_icon(GtkWindow* window, const config::AssetTable& assets) {
  constexpr std::string_view kIconPath = "/tessavorin.svg";
  if (!assets.contains(kIconPath)) return;
  auto icon = assets.serve(kIconPath);
  if (!icon) return;
  GList* pixbufs = nullptr;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", nullptr);
    // Without an SVG loader no size can be drawn, so the window keeps its default icon.
    if (loader == nullptr) break;
    gdk_pixbuf_loader_set_size(loader, size, size);
    const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(icon->body.data()),
                                                 icon->body.size(), nullptr);
    // A loader must be closed before its last reference goes, even after a failed write, so the
    // close stands first in the condition. The pixbuf belongs to the loader and needs a reference
    // of its own to outlive it.
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) pixbufs = g_list_append(pixbufs, g_object_ref(pixbuf));
    }
    g_object_unref(loader);
  }
  // The window takes its own references, so the list and the ones it holds are released here.
  if (pixbufs) gtk_window_set_icon_list(window, pixbufs);
  g_list_free_full(pixbufs, g_object_unref);
}

std::string current_directory() {
  GCharPtr cwd(g_get_current_dir());
  return cwd.get();
}

// TRUE tells WebKit that the decision was made here. FALSE leaves it to WebKit's default handling,
// which is how local navigations and response decisions go on. `data` points into the shell's
// context, so the shell must outlive the view's signals.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer data) {
  const auto* config = static_cast<const config::AppConfig*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !is_local_page_uri(*config, uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

bool is_local_page_uri(const config::AppConfig& config, std::string_view uri) {
  const std::string origin = config::page_origin(config);
  auto under = [&uri](std::string_view base) {
    return uri.size() >= base.size() && uri.substr(0, base.size()) == base &&
           (uri.size() == base.size() || uri[base.size()] == '/');
  };
  if (under(origin)) return true;
  return !config.dev_server_url.empty() && under(config.dev_server_url);
}

Shell::Shell(config::AppContext context) : context_(std::move(context)) {}

// Drops the reference from gtk_application_new(). The pointer is null when build() did not get
// that far or handed over.
Shell::~Shell() {
  if (application_) g_object_unref(application_);
}

void Shell::add_plugin(std::string name) { plugins_.push_back(std::move(name)); }

// Registering a command again replaces its earlier handler.
void Shell::register_builtin(std::string command, BuiltinHandler handler) {
  builtins_[std::move(command)] = std::move(handler);
}

BuildOutcome Shell::build(const std::vector<std::string>& args) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return {BuildOutcome::Kind::Failed, "cannot open the display (is a graphical session available?)"};
  }
  g_set_prgname(context_.config.identity.executable_name.c_str());
  g_set_application_name(context_.config.identity.product_name.c_str());
  application_ = gtk_application_new(context_.config.identity.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);

  // The action and its handler are in place before the application registers, so this instance can
  // answer a second start as soon as it owns the name.
  GSimpleAction* action = g_simple_action_new(kSecondInstanceAction, G_VARIANT_TYPE("(aayay)"));
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* parameter, gpointer data) {
                     auto* shell = static_cast<Shell*>(data);
                     GVariantIter* iter = nullptr;
                     GVariant* cwd = nullptr;
                     g_variant_get(parameter, "(aay@ay)", &iter, &cwd);
                     std::vector<std::string> handed;
                     // "^&ay" lends a pointer into the message's data, so each argument is copied
                     // before the iterator is freed; the directory is copied before its variant is
                     // released for the same reason.
                     const gchar* arg = nullptr;
                     while (g_variant_iter_next(iter, "^&ay", &arg)) handed.emplace_back(arg);
                     std::string directory = g_variant_get_bytestring(cwd);
                     g_variant_iter_free(iter);
                     g_variant_unref(cwd);
                     if (shell->second_instance_) shell->second_instance_(*shell, std::move(handed), std::move(directory));
                   }),
                   this);
  g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action));
  // The application holds its own reference to the action by now.
  g_object_unref(action);
  g_signal_connect(application_, "activate", G_CALLBACK(+[](GtkApplication*, gpointer data) {
                     static_cast<Shell*>(data)->on_activate();
                   }),
                   this);

  GError* raw_error = nullptr;
  if (!g_application_register(G_APPLICATION(application_), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    return {BuildOutcome::Kind::Failed, error ? error->message : "cannot register the application"};
  }
  // Another process is the primary instance, so activating the action on this application sends it
  // over the session bus.
  if (g_application_get_is_remote(G_APPLICATION(application_))) {
    g_action_group_activate_action(G_ACTION_GROUP(application_), kSecondInstanceAction,
                                   arguments_variant(args, current_directory()));
    // The activation is only queued for sending. Without a synchronous flush this process could
    // end before the message has left.
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_))) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    // This process ends now; the remote application object stays with it, unregistered.
    application_ = nullptr;
    return {BuildOutcome::Kind::HandedOver, {}};
  }
  return {BuildOutcome::Kind::Primary, {}};
}

int Shell::run() {
  const std::string program = context_.config.identity.executable_name;
  // GApplication gets the program's name alone, so it finds no arguments to parse or to treat as
  // files.
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const int status = g_application_run(G_APPLICATION(application_), 1, argv);
  // A failed setup step wins over the loop's own status: 101 is returned even if the loop ends
  // with 0.
  return exit_code_ != 0 ? exit_code_ : status;
}

void Shell::activate() { g_application_activate(G_APPLICATION(application_)); }

// Activation can arrive more than once, for example when run() follows activate(), so an existing
// window is raised and not built again.
void Shell::on_activate() {
  if (window_ != nullptr) {
    bring_main_to_front();
    return;
  }
  create_main_window();
  run_setup();
}

void Shell::run_setup() {
  if (setup_done_) return;
  // Set before the step runs, so an activation that arrives during it cannot start it a second
  // time.
  setup_done_ = true;
  if (!setup_) return;
  if (auto failure = setup_(*this)) {
    std::fprintf(stderr, "error while running the setup step: %s\n", failure->c_str());
    exit_code_ = kSetupFailedExitCode;
    g_application_quit(G_APPLICATION(application_));
  }
}

void Shell::create_main_window() {
  const config::WindowConfig& settings = context_.config.window;
  const std::string& identifier = context_.config.identity.identifier;

  GtkWidget* window = gtk_application_window_new(application_);
  window_ = GTK_WINDOW(window);
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_default_size(window_, settings.width, settings.height);
  gtk_window_set_resizable(window_, settings.resizable);
  GdkGeometry hints{};
  hints.min_width = settings.min_width;
  hints.min_height = settings.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_widget_set_name(window, settings.label.c_str());
  set_window_icon(window_, context_.assets);

  const std::string data_dir = data_subdirectory(g_get_user_data_dir(), identifier);
  const std::string cache_dir = data_subdirectory(g_get_user_cache_dir(), identifier);
  // The two directories can be given only at construction, hence g_object_new(). The smart
  // pointers in this function drop its own references at the end; the view keeps the context and
  // the content manager alive through references of its own.
  GObjectPtr<WebKitWebsiteDataManager> data_manager(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.c_str(), "base-cache-directory",
                   cache_dir.c_str(), nullptr)));
  GObjectPtr<WebKitWebContext> web_context(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(web_context.get(), context_);

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  install_command_channel(content.get(), *this, settings.label.c_str());
  const std::string page_pattern = config::page_origin(context_.config) + "/*";
  const std::string dev_pattern = context_.config.dev_server_url + "/*";
  // WebKit reads this list up to the first null. Without a development server that leaves one
  // pattern, with one it leaves two, and the bridge script is injected only into pages that match.
  const char* allow[] = {page_pattern.c_str(), context_.config.dev_server_url.empty() ? nullptr : dev_pattern.c_str(),
                         nullptr};
  WebKitUserScript* bridge =
      webkit_user_script_new(kPageBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content.get(), bridge);
  webkit_user_script_unref(bridge);

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                            "user-content-manager", content.get(), nullptr));
  web_view_ = WEBKIT_WEB_VIEW(view);
  bind_command_channel_view(content.get(), web_view_);
  WebKitSettings* web_settings = webkit_web_view_get_settings(web_view_);
  webkit_settings_set_javascript_can_open_windows_automatically(web_settings, FALSE);
  webkit_settings_set_enable_developer_extras(web_settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(web_settings, FALSE);
  // Connected before the first load, so the start page passes through decide_policy() as well.
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(decide_policy), &context_.config);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     // A committed load brings a new document whose script has registered nothing
                     // yet, so the listeners of the previous page are dropped.
                     if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(data)->listeners_.clear();
                   }),
                   this);

  gtk_container_add(GTK_CONTAINER(window), view);
  const std::string start = context_.config.dev_server_url.empty()
                                ? config::page_origin(context_.config) + "/"
                                : context_.config.dev_server_url + "/";
  webkit_web_view_load_uri(web_view_, start.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(window_);
}

void Shell::bring_main_to_front() {
  if (window_ == nullptr) return;
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

// An id that is already present gets the new event in place of the old one.
void Shell::add_listener(int id, std::string event) { listeners_[id] = std::move(event); }

void Shell::remove_listener(int id) { listeners_.erase(id); }

void Shell::emit(std::string_view event, const nlohmann::json& payload) {
  if (web_view_ == nullptr) return;
  bool listened = false;
  // Several listeners of one event still lead to a single script call, and an event without
  // listeners costs none.
  for (const auto& [id, name] : listeners_) listened = listened || name == event;
  if (!listened) return;
  // JSON text is also a JavaScript expression, so dump() does the quoting of both arguments: event
  // "a" without a payload is passed as ("a",null). The && makes the script do nothing in a page
  // that lacks the function.
  const std::string script = "window.__TESSAVORIN_EMIT__ && window.__TESSAVORIN_EMIT__(" +
                             nlohmann::json(std::string(event)).dump() + "," + payload.dump() + ");";
  webkit_web_view_evaluate_javascript(web_view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tessavorin::shell
