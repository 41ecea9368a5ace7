/*
 * Carries string messages from the page to command handlers and returns each outcome as a JSON
 * envelope string. A message is read, joined with its window label and the view's address, and put
 * through the permission check before a built-in or the general command handler sees it. The view
 * is bound in a separate call after installation; until then the address is passed on as empty
 * text.
 */
#include "shell/command_channel.h"

#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <string>

#include "command_protocol/command_message.h"
#include "command_protocol/refusal.h"
#include "shell/gobject_ptr.h"
#include "shell/shell.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

namespace {

// Owned by the signal connection made at installation. The shell and view pointers are borrowed.
struct ChannelBinding {
  Shell* shell;
  std::string window_label;
  WebKitWebView* view = nullptr;
};

// Answers one message exactly once; holds what the answer needs alive until then.
ReplyFn make_reply(WebKitScriptMessageReply* reply, JSCContext* js) {
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  // The reply function must be copyable, so its copies share one owner. When the last copy goes,
  // called or not, the deleter drops both references taken above, which also keeps the plain
  // context pointer valid for an answer given after the signal handler has returned.
  auto shared = std::shared_ptr<WebKitScriptMessageReply>(reply, [js](WebKitScriptMessageReply* r) {
    webkit_script_message_reply_unref(r);
    g_object_unref(js);
  });
  return [shared, js](CommandReply outcome) {
    const std::string envelope = outcome.envelope();
    GObjectPtr<JSCValue> value(jsc_value_new_string(js, envelope.c_str()));
    webkit_script_message_reply_return_value(shared.get(), value.get());
  };
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* binding = static_cast<ChannelBinding*>(data);
  ReplyFn answer = make_reply(reply, jsc_value_get_context(message));
  if (!jsc_value_is_string(message)) {
    answer(CommandReply::refusal(command_protocol::refusal_malformed_message()));
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(message));
  // Read anew for each message, so after a navigation the permission check uses the new address.
  const char* uri = binding->view ? webkit_web_view_get_uri(binding->view) : nullptr;
  command_protocol::CommandMessage read = command_protocol::read_command_message(text.get());
  switch (read.status) {
    case command_protocol::CommandMessage::Status::Malformed:
      answer(CommandReply::refusal(command_protocol::refusal_malformed_message()));
      break;
    case command_protocol::CommandMessage::Status::Unreadable:
      binding->shell->invoke_unreadable(read.command, binding->window_label, uri ? uri : "", std::move(answer));
      break;
    case command_protocol::CommandMessage::Status::Ok:
      binding->shell->invoke(read.command, std::move(read.args), binding->window_label, uri ? uri : "",
                             std::move(answer));
      break;
  }
  return TRUE;
}

}  // namespace

void install_command_channel(WebKitUserContentManager* manager, Shell& shell, const char* window_label) {
  auto* binding = new ChannelBinding{&shell, window_label};
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kCommandChannelName, nullptr);
  // The part after "::" must equal kCommandChannelName, or the handler is not called for this
  // channel.
  g_signal_connect_data(manager, "script-message-with-reply-received::tessavorin", G_CALLBACK(on_message), binding,
                        [](gpointer data, GClosure*) { delete static_cast<ChannelBinding*>(data); },
                        GConnectFlags(0));
  // Set without a destroy function because the signal connection already deletes the binding; a
  // second owner would delete it twice.
  g_object_set_data(G_OBJECT(manager), "tessavorin-channel-binding", binding);
}

void bind_command_channel_view(WebKitUserContentManager* manager, WebKitWebView* view) {
  if (auto* binding = static_cast<ChannelBinding*>(g_object_get_data(G_OBJECT(manager), "tessavorin-channel-binding"))) {
    binding->view = view;
  }
}

// Uses the reply only to refuse. On true it is untouched, and the caller must still answer with it
// or pass it on.
bool Shell::permitted(std::string_view command, std::string_view window_label, std::string_view page_uri,
                      ReplyFn& reply) const {
  const auto origin = is_local_page_uri(context_.config, page_uri) ? config::ExecutionContext::Local
                                                                   : config::ExecutionContext::Remote;
  if (context_.permissions.allows(command, window_label, origin)) return true;
  reply(CommandReply::refusal(command_protocol::refusal_not_allowed(command)));
  return false;
}

void Shell::invoke_unreadable(std::string_view command, std::string_view window_label, std::string_view page_uri,
                              ReplyFn reply) {
  if (!permitted(command, window_label, page_uri, reply)) return;
  if (command.starts_with("plugin:") || !command_handler_) {
    reply(CommandReply::error({{"code", "INVALID_INPUT"}}));
    return;
  }
  // Null tells the handler that the arguments could not be read; Shell::invoke passes an object in
  // every case, so the two can be told apart.
  command_handler_(std::string(command), nullptr, std::move(reply));
}

void Shell::invoke(std::string_view command, nlohmann::json args, std::string_view window_label,
                   std::string_view page_uri, ReplyFn reply) {
  if (!permitted(command, window_label, page_uri, reply)) return;
  if (!args.is_object()) args = nlohmann::json::object();
  if (command.starts_with("plugin:")) {
    const auto it = builtins_.find(command);
    if (it == builtins_.end()) {
      reply(CommandReply::refusal(command_protocol::refusal_not_found(command)));
      return;
    }
    // The arguments are local to this call, so a built-in that answers later must copy what it
    // needs.
    it->second(*this, args, std::move(reply));
    return;
  }
  if (!command_handler_) {
    reply(CommandReply::refusal(command_protocol::refusal_not_found(command)));
    return;
  }
  command_handler_(std::string(command), std::move(args), std::move(reply));
}

}  // namespace tessavorin::shell
