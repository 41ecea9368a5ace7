// The desktop shell: one GtkApplication with the single window "main" whose WebKitWebView
// shows the embedded page. It serves the page's assets, carries page commands through the
// permission table to the built-in plugins or to the program's command handler, emits host
// events to the page, and keeps a single instance per user session.
//
// Everything here runs on the GTK main thread unless a comment says otherwise.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_protocol/command_reply.h"
#include "config/app_config.h"
#include "shell/file_access.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace tessavorin::shell {

using command_protocol::ReplyFn;

class Shell;

// A handler of one built-in command ("plugin:<plugin>|<command>").
using BuiltinHandler = std::function<void(Shell& shell, const nlohmann::json& args, ReplyFn reply)>;
// The program's handler of its own commands; `args` is the invocation's argument object, or
// null when the message's arguments could not be read.
using CommandHandler = std::function<void(const std::string& command, nlohmann::json args, ReplyFn reply)>;
// The setup step: nullopt on success, otherwise the error text that stops the program.
using SetupStep = std::function<std::optional<std::string>(Shell& shell)>;
// Called in the running instance when another start hands over its arguments.
using SecondInstanceHandler =
    std::function<void(Shell& shell, std::vector<std::string> args, std::string working_directory)>;

// What building the application came to.
struct BuildOutcome {
  enum class Kind { Primary, HandedOver, Failed };
  Kind kind = Kind::Primary;
  std::string error;  // when Failed
};

// Exit code of a run whose setup step failed.
inline constexpr int kSetupFailedExitCode = 101;

class Shell {
 public:
  explicit Shell(config::AppContext context);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Assembly, before build(): plugins are initialised in the order they were added.
  void add_plugin(std::string name);
  void register_builtin(std::string command, BuiltinHandler handler);
  void set_second_instance_handler(SecondInstanceHandler handler) { second_instance_ = std::move(handler); }
  void set_setup(SetupStep setup) { setup_ = std::move(setup); }
  void set_command_handler(CommandHandler handler) { command_handler_ = std::move(handler); }

  // Initialises GTK and registers the single instance. `args` is the process's argument list;
  // a second start hands it to the running instance and comes back HandedOver.
  BuildOutcome build(const std::vector<std::string>& args);

  // Runs the event loop until the window closes; returns the process's exit code.
  int run();

  // Creates the window and runs the setup step without entering the event loop, for callers
  // that iterate the main context themselves.
  void activate();
  // The exit code a failed setup step asks for, or 0.
  int setup_exit_code() const { return exit_code_; }

  const config::AppContext& context() const { return context_; }
  const std::vector<std::string>& plugins() const { return plugins_; }
  FileAccess& file_access() { return file_access_; }
  GtkWindow* main_window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }

  // Emits a host event to the page's listeners; `payload` null means no payload.
  void emit(std::string_view event, const nlohmann::json& payload = nullptr);
  // Restores "main" from minimised, shows it and focuses it, in this order.
  void bring_main_to_front();

  // Carries one page invocation: permission check, then a built-in or the program's handler.
  void invoke(std::string_view command, nlohmann::json args, std::string_view window_label,
              std::string_view page_uri, ReplyFn reply);

  // Carries a call whose arguments cannot be read (nested too deep or naming a member twice):
  // permission check, then the program's handler with null arguments; a built-in command
  // answers INVALID_INPUT.
  void invoke_unreadable(std::string_view command, std::string_view window_label, std::string_view page_uri,
                         ReplyFn reply);

  // Listener bookkeeping of the event plugin.
  void add_listener(int id, std::string event);
  void remove_listener(int id);

 private:
  bool permitted(std::string_view command, std::string_view window_label, std::string_view page_uri,
                 ReplyFn& reply) const;
  void on_activate();
  void create_main_window();
  void run_setup();

  config::AppContext context_;
  std::vector<std::string> plugins_;
  std::map<std::string, BuiltinHandler, std::less<>> builtins_;
  SecondInstanceHandler second_instance_;
  SetupStep setup_;
  CommandHandler command_handler_;
  FileAccess file_access_;
  std::map<int, std::string> listeners_;

  GtkApplication* application_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  bool setup_done_ = false;
  int exit_code_ = 0;
};

// True when `uri` belongs to the page served from the embedded assets (or, in development
// builds, from the development server).
bool is_local_page_uri(const config::AppConfig& config, std::string_view uri);

}  // namespace tessavorin::shell
