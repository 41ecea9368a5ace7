// The shell's built-in plugins. Each install function adds the plugin's name to the shell's
// plugin list and registers the commands of it that the page calls.
#pragma once

namespace tessavorin::shell {

class Shell;

// "app": the installed version, name and identifier.
void install_app_plugin(Shell& shell);
// "event": listen and unlisten for host events.
void install_event_plugin(Shell& shell);
// "fs": read_file and write_file, limited to paths a dialog returned in this run.
void install_fs_plugin(Shell& shell);
// "dialog": message, open and save; every chosen path joins the file plugin's allowed set.
void install_dialog_plugin(Shell& shell);
// "opener": no page commands; the program opens links through desktop_services::open_url().
void install_opener_plugin(Shell& shell);

}  // namespace tessavorin::shell
