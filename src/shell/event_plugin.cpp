/*
 * Gives the page built-in commands that read the app's version, name and identifier, and that add
 * and remove event listeners. Each handler answers before it returns, and the listeners themselves
 * are kept by the shell. An argument that is absent or of the wrong type is refused with the
 * command and argument named.
 */
#include "shell/plugins.h"

#include "command_protocol/refusal.h"
#include "shell/shell.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

void install_app_plugin(Shell& shell) {
  shell.add_plugin("app");
  shell.register_builtin("plugin:app|version", [](Shell& s, const nlohmann::json&, ReplyFn reply) {
    reply(CommandReply::value(s.context().config.identity.version));
  });
  shell.register_builtin("plugin:app|name", [](Shell& s, const nlohmann::json&, ReplyFn reply) {
    reply(CommandReply::value(s.context().config.identity.product_name));
  });
  shell.register_builtin("plugin:app|identifier", [](Shell& s, const nlohmann::json&, ReplyFn reply) {
    reply(CommandReply::value(s.context().config.identity.identifier));
  });
}

void install_event_plugin(Shell& shell) {
  shell.add_plugin("event");
  shell.register_builtin("plugin:event|listen", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    const auto event = args.find("event");
    const auto handler = args.find("handler");
    if (event == args.end() || !event->is_string()) {
      reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:event|listen", "event")));
      return;
    }
    // Only JSON integers pass; 7.0 and "7" are refused.
    if (handler == args.end() || !handler->is_number_integer()) {
      reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:event|listen", "handler")));
      return;
    }
    // The page chooses the id: listening with handler 7 answers 7, and the page sends 7 back as
    // eventId to stop.
    s.add_listener(handler->get<int>(), event->get<std::string>());
    reply(CommandReply::value(handler->get<int>()));
  });
  shell.register_builtin("plugin:event|unlisten", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    const auto id = args.find("eventId");
    if (id == args.end() || !id->is_number_integer()) {
      reply(CommandReply::refusal(command_protocol::refusal_missing_argument("plugin:event|unlisten", "eventId")));
      return;
    }
    s.remove_listener(id->get<int>());
    // Null is the answer for any integer id; whether a listener had that id is not reported.
    reply(CommandReply::value(nullptr));
  });
}

// Adds the plugin name without registering a command for it here.
void install_opener_plugin(Shell& shell) { shell.add_plugin("opener"); }

}  // namespace tessavorin::shell
