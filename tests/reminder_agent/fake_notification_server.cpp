// A notification server for the delivery agent's tests: owns org.freedesktop.Notifications on
// the session bus, records every call as a line of a log file and emits the broadcast signals
// when told to through its control interface:
//   notify <TAB> id <TAB> unix-ns <TAB> summary <TAB> body <TAB> desktop-entry <TAB> actions
//   close <TAB> id
//   ready                      (once the name is owned)
// Control (interface com.tessavorin.FakeNotifications): Click(u id) emits ActivationToken
// (id, "token-ID") then ActionInvoked(id, "default"); Dismiss(u id) emits NotificationClosed
// (id, 2). Options: --log FILE (required), --markup (announce "body-markup").
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Both interfaces are exported on one object path. GDBus checks each incoming call against this
// text and answers an unknown method or a wrong argument signature with an error itself, so
// on_call can unpack arguments without testing their types.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="com.tessavorin.FakeNotifications">
    <method name="Click"><arg type="u" direction="in"/></method>
    <method name="Dismiss"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// Set by main before the loop starts, so record() finds it open in every callback. The callbacks
// run on the main loop's thread, which is why these globals have no lock.
FILE* log_file = nullptr;
bool markup = false;
// Ids start at 1 because the notification protocol reserves 0, which a caller passes to say that
// it replaces nothing.
guint32 next_id = 1;

// The flush after each line lets a test that polls the log see it while the server is still
// running.
void record(const std::string& line) {
  std::fputs((line + "\n").c_str(), log_file);
  std::fflush(log_file);
}

// The null destination makes the signal a broadcast. A floating variant from g_variant_new is
// consumed by the call, so callers don't release it.
void emit(GDBusConnection* bus, const char* signal, GVariant* parameters) {
  g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, signal, parameters, nullptr);
}

// Serves both interfaces and ignores the interface name: dispatch goes by method name alone, which
// works as long as no name occurs in both. Each branch must answer exactly once, since returning a
// value gives up the invocation.
void on_call(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer) {
  const std::string name = method;
  if (name == "GetCapabilities") {
    GVariantBuilder capabilities;
    g_variant_builder_init(&capabilities, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&capabilities, "s", "actions");
    g_variant_builder_add(&capabilities, "s", "body");
    if (markup) g_variant_builder_add(&capabilities, "s", "body-markup");
    // Building the tuple consumes the builder, so it needs no clearing afterwards.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &capabilities));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tessavorin", "1", "1.2"));
  } else if (name == "Notify") {
    // The time is taken before any unpacking, to stay close to the arrival. It is the wall clock,
    // so a test can compare it with its own.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const gchar* app = nullptr;
    guint32 replaces = 0;
    const gchar* icon = nullptr;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    GVariantIter* actions = nullptr;
    GVariant* hints = nullptr;
    gint32 timeout = 0;
    // The "&s" strings are borrowed from parameters and must not be freed. The "as" iterator and
    // the "@a{sv}" hints are owned here and are released below.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                  &timeout);
    // Keys and labels are joined in the order they arrive: ["default", "Open"] becomes
    // "default,Open".
    std::string action_list;
    const gchar* action = nullptr;
    while (g_variant_iter_next(actions, "&s", &action)) action_list += std::string(action_list.empty() ? "" : ",") + action;
    g_variant_iter_free(actions);
    // The lookup leaves this untouched when the hint is absent or is not a string, so the log
    // field is then empty.
    const gchar* entry = "";
    g_variant_lookup(hints, "desktop-entry", "&s", &entry);
    // Every call takes a fresh id, also when replaces names an earlier one.
    const guint32 id = next_id++;
    // Logged before the reply, so a caller that has its id can already find the line. The time is
    // one integer: 2 s and 5 ns become 2000000005.
    record("notify\t" + std::to_string(id) + "\t" +
           std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec) + "\t" + summary + "\t" +
           body + "\t" + entry + "\t" + action_list);
    // Only now, because entry points into the hints.
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (name == "CloseNotification") {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    record("close\t" + std::to_string(id));
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Reason 3 is the protocol's code for a close requested by CloseNotification; Dismiss sends 2,
    // closed by the user.
    emit(bus, "NotificationClosed", g_variant_new("(uu)", id, 3u));
  } else if (name == "Click") {
    // The id is not compared with those handed out, so a test can also click one that was never
    // shown.
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The token goes first so that a client already holds it when the action arrives and can use
    // it to raise its window.
    emit(bus, "ActivationToken", g_variant_new("(us)", id, ("token-" + std::to_string(id)).c_str()));
    emit(bus, "ActionInvoked", g_variant_new("(us)", id, "default"));
  } else if (name == "Dismiss") {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    emit(bus, "NotificationClosed", g_variant_new("(uu)", id, 2u));
  }
}

// The property handlers are null because the introspection text declares no properties.
const GDBusInterfaceVTable kVTable = {on_call, nullptr, nullptr, {}};

// GDBus calls this once connected but before it asks for the name, so the objects exist by the
// time a client can reach them through it. data is the parsed node from main, which stays alive
// for the whole process.
void on_bus(GDBusConnection* bus, const gchar*, gpointer data) {
  auto* node = static_cast<GDBusNodeInfo*>(data);
  for (GDBusInterfaceInfo** interface = node->interfaces; *interface != nullptr; ++interface) {
    g_dbus_connection_register_object(bus, kPath, *interface, &kVTable, nullptr, nullptr, nullptr);
  }
}

// A test that waits for this line knows that calls to the name will reach this process.
void on_name(GDBusConnection*, const gchar*, gpointer) { record("ready"); }

// Another server has the name: these tests need this one.
void on_name_lost(GDBusConnection*, const gchar*, gpointer) { std::exit(3); }

}  // namespace

// Exit code 2 means that the log path is missing or cannot be opened, 3 that the bus name could
// not be had or was lost.
int main(int argc, char** argv) {
  const char* log_path = nullptr;
  for (int at = 1; at < argc; ++at) {
    // The bound check keeps a trailing --log without a value from reading past the arguments; the
    // path then stays null.
    if (std::strcmp(argv[at], "--log") == 0 && at + 1 < argc) log_path = argv[++at];
    if (std::strcmp(argv[at], "--markup") == 0) markup = true;
  }
  if (log_path == nullptr) return 2;
  // Append mode keeps the lines of an earlier run with the same file.
  log_file = std::fopen(log_path, "a");
  if (log_file == nullptr) return 2;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Without DO_NOT_QUEUE the server would wait in line behind another owner. With it, on_name_lost
  // ends the process; GDBus also calls that handler when there is no bus connection.
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus,
                 on_name, on_name_lost, node, nullptr);
  // Nothing quits this loop: the process runs until on_name_lost exits or a signal ends it.
  g_main_loop_run(loop);
  return 0;
}
