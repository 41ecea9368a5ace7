/*
 * Lets the page show native GTK dialogs through built-in commands: one to pick a file to open, one
 * to pick a save target, one for a message. Each command reads its options, shows the dialog and
 * returns at once. The reply waits in a heap record until the response signal, whose handler
 * destroys the dialog, answers and frees the record.
 */
#include <gtk/gtk.h>

#include "shell/gobject_ptr.h"
#include "shell/plugins.h"
#include "shell/shell.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

namespace {

// Created for one dialog and passed as its signal data; the response handler must delete it after
// replying.
struct PendingDialog {
  Shell* shell;
  ReplyFn reply;
};

// A missing key or a value of another type gives the fallback, so a bad option alters the dialog
// instead of refusing the command. An empty string counts as given and is returned as it is.
std::string text_option(const nlohmann::json& options, const char* key, std::string fallback = {}) {
  const auto it = options.find(key);
  return it != options.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The result is an object in every case, so callers can look up keys without checking the type.
nlohmann::json options_of(const nlohmann::json& args) {
  const auto it = args.find("options");
  return it != args.end() && it->is_object() ? *it : nlohmann::json::object();
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  const auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_option(entry, "name", "").c_str());
    const auto extensions = entry.find("extensions");
    if (extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) continue;
        // Match the extension in any letter case.
        std::string pattern = "*.";
        // For example "mp3" becomes "*.[mM][pP]3". Only ASCII letters are doubled; digits and the
        // bytes of other characters are copied as they stand.
        for (char c : extension.get<std::string>()) {
          if (g_ascii_isalpha(c)) {
            pattern += '[';
            pattern += g_ascii_tolower(c);
            pattern += g_ascii_toupper(c);
            pattern += ']';
          } else {
            pattern += c;
          }
        }
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
    }
    // The chooser takes over the new filter's floating reference, so it is not released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void on_file_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  // Stays null when the user cancels or closes the dialog, or when the choice has no local file
  // name.
  nlohmann::json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (path) {
      // The path is allowed before the reply goes out, so the page can use it as soon as it learns
      // it. The same string goes to both, which matters because the allowed set compares exact
      // text.
      pending->shell->file_access().allow(path.get());
      answer = std::string(path.get());
    }
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  pending->reply(CommandReply::value(answer));
  delete pending;
}

void show_file_dialog(Shell& shell, GtkFileChooserAction action, const nlohmann::json& options, ReplyFn reply) {
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const std::string title = text_option(options, "title", saving ? "保存" : "打开");
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), shell.main_window(), action, "取消",
                                                  GTK_RESPONSE_CANCEL, saving ? "保存" : "打开", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  if (saving) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const std::string default_path = text_option(options, "defaultPath");
    if (!default_path.empty()) {
      // "/home/u/a.txt" opens folder "/home/u" with the name "a.txt" filled in; from the relative
      // "notes/a.txt" only the name "a.txt" is used.
      if (g_path_is_absolute(default_path.c_str())) {
        GCharPtr folder(g_path_get_dirname(default_path.c_str()));
        GCharPtr name(g_path_get_basename(default_path.c_str()));
        gtk_file_chooser_set_current_folder(chooser, folder.get());
        gtk_file_chooser_set_current_name(chooser, name.get());
      } else {
        GCharPtr name(g_path_get_basename(default_path.c_str()));
        gtk_file_chooser_set_current_name(chooser, name.get());
      }
    }
  }
  add_filters(chooser, options);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), (new PendingDialog{&shell, std::move(reply)}));
  gtk_widget_show(dialog);
}

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

}  // namespace

void install_dialog_plugin(Shell& shell) {
  shell.add_plugin("dialog");
  shell.register_builtin("plugin:dialog|open", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    show_file_dialog(s, GTK_FILE_CHOOSER_ACTION_OPEN, options_of(args), std::move(reply));
  });
  shell.register_builtin("plugin:dialog|save", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    show_file_dialog(s, GTK_FILE_CHOOSER_ACTION_SAVE, options_of(args), std::move(reply));
  });
  shell.register_builtin("plugin:dialog|message", [](Shell& s, const nlohmann::json& args, ReplyFn reply) {
    const nlohmann::json options = options_of(args);
    // The text comes from the arguments themselves, while title, kind and labels come from the
    // nested options.
    const std::string text = text_option(args, "message");
    const std::string cancel = text_option(options, "cancelLabel");
    // The text is passed as an argument to "%s", so percent signs in it are shown and not read as
    // format codes.
    GtkWidget* dialog = gtk_message_dialog_new(s.main_window(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               message_type(text_option(options, "kind", "info")), GTK_BUTTONS_NONE,
                                               "%s", text.c_str());
    const std::string title = text_option(options, "title", s.context().config.identity.product_name);
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    // Without a cancel label the dialog has the OK button alone.
    if (!cancel.empty()) gtk_dialog_add_button(GTK_DIALOG(dialog), cancel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), text_option(options, "okLabel", "确定").c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                       auto* pending = static_cast<PendingDialog*>(data);
                       gtk_widget_destroy(GTK_WIDGET(d));
                       // True only for the OK button; cancelling or closing the window answers
                       // false.
                       pending->reply(CommandReply::value(response == GTK_RESPONSE_OK));
                       delete pending;
                     }),
                     (new PendingDialog{&s, std::move(reply)}));
    gtk_widget_show(dialog);
  });
}

}  // namespace tessavorin::shell
