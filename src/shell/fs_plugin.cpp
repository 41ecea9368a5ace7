/*
 * Serves the page's two file commands by passing each path to the shell's FileAccess, which
 * decides whether it may be used. Arguments are checked on the main thread, then the file work and
 * the base64 conversion run on a worker, and the reply goes back on the main thread. File contents
 * travel as base64 in both directions.
 */
#include <gio/gio.h>

#include "command_protocol/refusal.h"
#include "shell/gobject_ptr.h"
#include "shell/main_thread.h"
#include "shell/plugins.h"
#include "shell/shell.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

namespace {

// Three bytes become four characters, so "Hi!" gives "SGkh".
std::string base64_encode(std::string_view bytes) {
  GCharPtr text(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return text.get();
}

// The length comes from `size` and not from a terminator, because decoded bytes may contain zeros.
std::string base64_decode(const std::string& text) {
  gsize size = 0;
  GCharPtr raw(reinterpret_cast<gchar*>(g_base64_decode(text.c_str(), &size)));
  return std::string(raw.get(), size);
}

// A missing key and a value of another type look the same to the caller.
std::optional<std::string> string_argument(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

void install_fs_plugin(Shell& shell) {
  shell.add_plugin("fs");
  shell.register_builtin("plugin:fs|read_file", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    auto path = string_argument(args, "path");
    if (!path) {
      reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:fs|read_file", "path")));
      return;
    }
    // The worker uses this pointer after the handler has returned, so the shell must outlive the
    // job.
    FileAccess* files = &s.file_access();
    run_then_on_main<CommandReply>(
        [files, path = *path] {
          FileResult result = files->read(path);
          return result.ok ? CommandReply::value(base64_encode(result.data)) : CommandReply::error(result.error);
        },
        std::move(reply));
  });
  shell.register_builtin("plugin:fs|write_file", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    auto path = string_argument(args, "path");
    auto data = string_argument(args, "data");
    // When both are missing, the refusal names "path".
    if (!path || !data) {
      reply(CommandReply::refusal(
          command_protocol::refusal_missing_argument("plugin:fs|write_file", !path ? "path" : "data")));
      return;
    }
    FileAccess* files = &s.file_access();
    run_then_on_main<CommandReply>(
        [files, path = *path, data = *data] {
          FileResult result = files->write(path, base64_decode(data));
          return result.ok ? CommandReply::value(nullptr) : CommandReply::error(result.error);
        },
        std::move(reply));
  });
}

}  // namespace tessavorin::shell
