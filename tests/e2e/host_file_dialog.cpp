/*
 * Drives a visible GTK file chooser of this process by setting its folder, name or file and then
 * sending it a dialog response. GTK applies these changes only while the default main context
 * turns, so each wait polls through iterate_until on the calling thread. Saving and opening both
 * end in accept_when_chosen, which compares paths as text: a relative path or a folder with a
 * trailing slash never matches what GTK reports, and the wait runs out.
 */
#include "host_file_dialog.h"

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tessavorin::shell::testing {

namespace {

using namespace std::chrono_literals;

// Takes over a string GTK allocated and frees it on return; null, GTK's answer when nothing is
// chosen, becomes an empty string.
std::string text_of(gchar* owned) {
  const std::unique_ptr<gchar, decltype(&g_free)> text(owned, g_free);
  return text ? text.get() : "";
}

GtkFileChooserDialog* shown_file_chooser() {
  GtkFileChooserDialog* found = nullptr;
  // The caller owns the list but not its widgets, so only the list is freed and the returned
  // dialog is borrowed.
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    auto* widget = static_cast<GtkWidget*>(item->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) found = GTK_FILE_CHOOSER_DIALOG(widget);
  }
  g_list_free(windows);
  return found;
}

// Runs the main loop until `done` holds, for at most a minute.
bool iterate_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Does not block when no event is pending, so the deadline is still checked; the short sleep
    // keeps the loop from spinning.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// The shown chooser of `action`, or null when none is shown within the wait.
GtkFileChooser* shown_chooser(GtkFileChooserAction action) {
  GtkFileChooserDialog* dialog = nullptr;
  if (!iterate_until([&dialog] { return (dialog = shown_file_chooser()) != nullptr; })) return nullptr;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Checked once, after the wait: a chooser of the other kind gives null immediately.
  return gtk_file_chooser_get_action(chooser) == action ? chooser : nullptr;
}

// Accepts once the chooser names `path` (it changes folders asynchronously).
bool accept_when_chosen(GtkFileChooser* chooser, const std::filesystem::path& path) {
  if (!iterate_until([chooser, &path] { return text_of(gtk_file_chooser_get_filename(chooser)) == path.string(); })) {
    return false;
  }
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  return true;
}

}  // namespace

std::optional<std::filesystem::path> save_in_file_dialog(const std::filesystem::path& folder) {
  GtkFileChooser* chooser = shown_chooser(GTK_FILE_CHOOSER_ACTION_SAVE);
  if (chooser == nullptr) return std::nullopt;
  const std::string name = text_of(gtk_file_chooser_get_current_name(chooser));
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (name.empty() || !iterate_until([chooser, &folder] {
        return text_of(gtk_file_chooser_get_current_folder(chooser)) == folder.string();
      })) {
    return std::nullopt;
  }
  // A folder change may clear the name field: give the suggested name again.
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  // Built before accepting, since the response handler may destroy the dialog.
  const std::filesystem::path path = folder / name;
  if (!accept_when_chosen(chooser, path)) return std::nullopt;
  return path;
}

bool open_in_file_dialog(const std::filesystem::path& file) {
  GtkFileChooser* chooser = shown_chooser(GTK_FILE_CHOOSER_ACTION_OPEN);
  if (chooser == nullptr) return false;
  gtk_file_chooser_set_filename(chooser, file.c_str());
  return accept_when_chosen(chooser, file);
}

bool cancel_file_dialog() {
  GtkFileChooserDialog* dialog = nullptr;
  if (!iterate_until([&dialog] { return (dialog = shown_file_chooser()) != nullptr; })) return false;
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return true;
}

}  // namespace tessavorin::shell::testing
