// The page-to-host command channel: a script message handler with replies on the web
// view's content manager. Each message is {"cmd": name, "args": object}; the reply is the
// envelope of CommandReply.
#pragma once

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace tessavorin::shell {

class Shell;

// The name under window.webkit.messageHandlers.
inline constexpr const char* kCommandChannelName = "tessavorin";

// Registers the handler; messages are carried to shell.invoke() as from window `label`.
void install_command_channel(WebKitUserContentManager* manager, Shell& shell, const char* window_label);

// Names the view whose current address decides whether a message comes from the local page.
void bind_command_channel_view(WebKitUserContentManager* manager, WebKitWebView* view);

}  // namespace tessavorin::shell
