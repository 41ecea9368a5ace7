// The shell in a real window: the page's origin, its security policy, the command channel and
// page storage across a restart.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "command_protocol/refusal.h"
#include "shell/plugins.h"
#include "webview_harness.h"

namespace tessavorin::shell::testing {

using command_protocol::CommandReply;
using command_protocol::ReplyFn;

namespace {

// One external and one inline script each set a flag of their own, so a test can see which of them
// the policy let run. The element with id "p" marks the text of index.html when it is served under
// another path.
const std::map<std::string, std::string> kPage = {
    {"/index.html",
     "<!doctype html><html><head><meta charset=\"utf-8\"><script src=\"/app.js\"></script>"
     "<script>window.inlineRan = true;</script></head><body><p id=\"p\">页面</p></body></html>"},
    {"/app.js", "window.appRan = true;"},
    {"/data/manifest.json", "{\"ok\":true}"},
};

// Gives each test a loaded page and a command handler that notes the name of each command reaching
// it. Comparing calls_ at the end of a test shows which messages were answered or refused before
// they got that far.
class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<WebViewHarness>(kPage);
    // Handler and plugins are put in place before open, so they are there when the page's scripts
    // start.
    harness_->shell().set_command_handler([this](const std::string& command, nlohmann::json args, ReplyFn reply) {
      calls_.push_back(command);
      if (command == "native_capabilities") {
        // The arguments are sent back so that a test can see exactly what the handler was given,
        // null included.
        reply(CommandReply::value({{"platform", "test"}, {"args", args}}));
      } else {
        reply(CommandReply::error({{"code", "INVALID_INPUT"}}));
      }
    });
    install_app_plugin(harness_->shell());
    install_event_plugin(harness_->shell());
    harness_->open();
  }
  std::unique_ptr<WebViewHarness> harness_;
  std::vector<std::string> calls_;
};

TEST_F(WebViewTest, ThePageRunsOnASecureOriginUnderItsPolicy) {
  EXPECT_EQ(harness_->evaluate("return location.origin"), "\"tessavorin://localhost\"");
  EXPECT_EQ(harness_->evaluate("return window.appRan === true"), "true") << "a same-origin script runs";
  EXPECT_EQ(harness_->evaluate("return window.inlineRan === undefined"), "true") << "an inline script is blocked";
  // Browsers offer crypto.subtle and crypto.randomUUID in secure contexts only, so this shows that
  // the page's custom scheme counts as one. If an earlier condition failed, the answer would be
  // false rather than "function".
  EXPECT_EQ(harness_->evaluate("return isSecureContext && !!crypto.subtle && typeof crypto.randomUUID"),
            "\"function\"");
  // An inline script added to the document at run time comes under the policy as well, so its text
  // must not have run.
  EXPECT_EQ(harness_->evaluate("const s = document.createElement('script'); s.textContent = 'window.injected = 1';"
                               "document.head.appendChild(s); return window.injected === undefined"),
            "true");
  EXPECT_EQ(harness_->evaluate("return (await fetch('/data/manifest.json')).json()"), "{\"ok\":true}");
  // No file is called /settings. The page itself is served in its place, with status 200 and the
  // policy header, which the "p" element in the text confirms.
  EXPECT_EQ(harness_->evaluate("const r = await fetch('/settings'); return [r.status, r.headers.get('content-type'),"
                               "r.headers.get('content-security-policy').startsWith(\"default-src 'self'; \"),"
                               "(await r.text()).includes('id=\"p\"')]"),
            "[200,\"text/html\",true,true]");
  EXPECT_EQ(harness_->evaluate("try { await fetch('http://127.0.0.1:9/x'); return 'fetched'; }"
                               "catch (e) { return 'refused'; }"),
            "\"refused\"");
}

// Sends commands that are handled, granted but not implemented, or not granted, and tells them
// apart by the answer and by whether the handler saw them.
TEST_F(WebViewTest, CommandsPassThePermissionTableBeforeAnyHandler) {
  EXPECT_EQ(harness_->evaluate("return window.__TESSAVORIN_SHELL__.inShell"), "true");
  // Invoking without arguments hands the handler an empty object, not null. "args" comes before
  // "platform" because nlohmann::json keeps object keys sorted, whatever order they were written
  // in.
  EXPECT_EQ(harness_->evaluate("return await __TESSAVORIN_SHELL__.invoke('native_capabilities')"),
            "{\"args\":{},\"platform\":\"test\"}");
  // The handler's error object is thrown in the page as it is, so returning the caught value shows
  // its JSON.
  EXPECT_EQ(harness_->evaluate("try { await __TESSAVORIN_SHELL__.invoke('storage_load', {request: 1}); }"
                               "catch (e) { return e; }"),
            "{\"code\":\"INVALID_INPUT\"}");
  EXPECT_EQ(harness_->evaluate("return await __TESSAVORIN_SHELL__.invoke('plugin:app|version')"), "\"0.1.15\"");
  // A name that belongs to no command at all gets the same refusal as a plugin command that is not
  // granted. The string 'ran' would show up if one of them got through.
  for (const char* refused : {"plugin:fs|exists", "plugin:window|set_title", "plugin:opener|open_url",
                              "not_a_command", "plugin:dialog|ask"}) {
    EXPECT_EQ(harness_->evaluate(std::string("try { await __TESSAVORIN_SHELL__.invoke('") + refused +
                                 "'); return 'ran'; } catch (e) { return e; }"),
              nlohmann::json(command_protocol::refusal_not_allowed(refused)).dump())
        << refused;
  }
  EXPECT_EQ(harness_->evaluate("try { await __TESSAVORIN_SHELL__.invoke('plugin:window|title'); }"
                               "catch (e) { return e; }"),
            nlohmann::json(command_protocol::refusal_not_found("plugin:window|title")).dump())
      << "a granted command the shell does not implement";
  // Two names out of eight: the version was answered without this handler, and the five refused
  // commands and the unimplemented one did not reach it either.
  EXPECT_EQ(calls_, (std::vector<std::string>{"native_capabilities", "storage_load"}));
}

// Posts raw text to the message handler, which invoke would not produce, with arguments that are
// valid JSON to look at but too deep or with a repeated key. Raw answers come wrapped as {"ok":
// value} or {"err": error}.
TEST_F(WebViewTest, AMessageWhoseArgumentsCannotBeReadReachesItsHandlerWithoutThem) {
  // A million nested arrays make a text of about 2 MB. Code that recursed once for each level
  // could run out of stack here. The command's name is still found, and the handler gets null for
  // the arguments.
  EXPECT_EQ(harness_->evaluate("const n = 1000000; const text = '{\"cmd\":\"native_capabilities\",\"args\":{\"x\":'"
                               " + '['.repeat(n) + ']'.repeat(n) + '}}';"
                               "return JSON.parse(await window.webkit.messageHandlers.tessavorin.postMessage(text))"),
            "{\"ok\":{\"args\":null,\"platform\":\"test\"}}");
  // A key given twice makes the arguments unreadable too. The error seen here is the fixture's own
  // answer to storage_load, which shows that the handler was called.
  EXPECT_EQ(harness_->evaluate("const text = '{\"cmd\":\"storage_load\",\"args\":{\"request\":{\"a\":1,\"a\":2}}}';"
                               "return JSON.parse(await window.webkit.messageHandlers.tessavorin.postMessage(text))"),
            "{\"err\":{\"code\":\"INVALID_INPUT\"}}");
  // The same error has another source here: calls_ holds no entry for this command, so the refusal
  // was made before the fixture's handler.
  EXPECT_EQ(harness_->evaluate("const text = '{\"cmd\":\"plugin:app|version\",\"args\":{\"a\":1,\"a\":2}}';"
                               "return JSON.parse(await window.webkit.messageHandlers.tessavorin.postMessage(text))"),
            "{\"err\":{\"code\":\"INVALID_INPUT\"}}");
  // Permission is settled by the name alone, so the unreadable arguments do not change the
  // refusal.
  EXPECT_EQ(harness_->evaluate("const text = '{\"cmd\":\"plugin:fs|exists\",\"args\":' + '['.repeat(500) + "
                               "']'.repeat(500) + '}'; return JSON.parse(await "
                               "window.webkit.messageHandlers.tessavorin.postMessage(text))"),
            nlohmann::json({{"err", command_protocol::refusal_not_allowed("plugin:fs|exists")}}).dump());
  // An ordinary call must still work after the unreadable ones.
  EXPECT_EQ(harness_->evaluate("return (await __TESSAVORIN_SHELL__.invoke('native_capabilities')).platform"),
            "\"test\"");
  EXPECT_EQ(calls_, (std::vector<std::string>{"native_capabilities", "storage_load", "native_capabilities"}));
}

// The repeated key "a" makes the message unreadable as a whole, so the name has to be found
// separately, past 2 MiB of spaces before the key or before its value. A search that started over
// at each space would need about 2^41 steps and run into evaluate's time limit.
TEST_F(WebViewTest, LongWhiteSpaceAroundTheNameOfAnUnreadableMessageIsReadInOnePass) {
  for (const char* shape : {"'{' + spaces + '\"cmd\":\"storage_load\"'", "'{\"cmd\":' + spaces + '\"storage_load\"'"}) {
    EXPECT_EQ(harness_->evaluate(std::string("const spaces = ' '.repeat(2 * 1024 * 1024); const text = ") + shape +
                                 " + ',\"args\":{\"a\":1,\"a\":2}}';"
                                 "return JSON.parse(await window.webkit.messageHandlers.tessavorin.postMessage(text))"),
              "{\"err\":{\"code\":\"INVALID_INPUT\"}}")
        << shape;
  }
  EXPECT_EQ(harness_->evaluate("return (await __TESSAVORIN_SHELL__.invoke('native_capabilities')).platform"),
            "\"test\"");
  // Finding storage_load twice shows that the name was read in both shapes.
  EXPECT_EQ(calls_, (std::vector<std::string>{"storage_load", "storage_load", "native_capabilities"}));
}

// Listening takes two steps: the page registers a function and gets an id, then passes that id to
// the event plugin.
TEST_F(WebViewTest, HostEventsReachListeners) {
  EXPECT_EQ(harness_->evaluate("window.got = [];"
                               "const id = __TESSAVORIN_SHELL__.addListener('tessavorin-reminder-activation',"
                               " (e) => window.got.push(e));"
                               "return await __TESSAVORIN_SHELL__.invoke('plugin:event|listen',"
                               " {event: 'tessavorin-reminder-activation', handler: id})"),
            "1");
  // Sent without a payload, the event must arrive with null. The second event has no listener and
  // must not show up in window.got.
  harness_->shell().emit("tessavorin-reminder-activation");
  harness_->shell().emit("other-event", 5);
  // The pause gives the emitted event time to reach the page, as evaluate runs the main loop
  // meanwhile.
  EXPECT_EQ(harness_->evaluate("await new Promise((r) => setTimeout(r, 50)); return window.got"),
            "[{\"event\":\"tessavorin-reminder-activation\",\"payload\":null}]");
}

TEST_F(WebViewTest, NavigationStaysOnThePagesOrigin) {
  // Setting the address only starts a navigation, so the next script waits 200 ms before the
  // origin is read; an immediate check could come before the navigation was decided.
  harness_->evaluate("location.href = 'https://example.com/'; return 1");
  harness_->evaluate("await new Promise((r) => setTimeout(r, 200)); return 1");
  EXPECT_EQ(harness_->evaluate("return location.origin"), "\"tessavorin://localhost\"");
  // New windows are refused even for an address on the page's own origin.
  EXPECT_EQ(harness_->evaluate("return window.open('tessavorin://localhost/x') === null"), "true");
}

// One phase of the restart test, run in a process of its own.
int run_storage_phase(const std::string& phase) {
  // The fixed identifier lets both phases find the same storage folders; the default one contains
  // the process id and would differ between them.
  WebViewHarness harness(kPage, "com.tessavorin.test.restart");
  harness.open();
  std::string result;
  if (phase == "write") {
    // Waits for the transaction's completion, not just for the put request, so the row is
    // committed before the database is closed.
    result = harness.evaluate(
        "localStorage.setItem('tessavorin-test', 'kept');"
        "const db = await new Promise((ok, fail) => { const r = indexedDB.open('tessavorin-test', 1);"
        " r.onupgradeneeded = () => r.result.createObjectStore('rows');"
        " r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });"
        "await new Promise((ok, fail) => { const t = db.transaction('rows', 'readwrite');"
        " t.objectStore('rows').put('row value', 'k'); t.oncomplete = ok; t.onerror = () => fail(t.error); });"
        "db.close(); return 'written'");
  } else {
    // The store is created here too if it is missing, so lost data reads as [null,null] instead of
    // failing on an unknown store.
    result = harness.evaluate(
        "const db = await new Promise((ok, fail) => { const r = indexedDB.open('tessavorin-test', 1);"
        " r.onupgradeneeded = () => r.result.createObjectStore('rows');"
        " r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });"
        "const row = await new Promise((ok) => { const q = db.transaction('rows').objectStore('rows').get('k');"
        " q.onsuccess = () => ok(q.result); });"
        "return [localStorage.getItem('tessavorin-test'), row]");
  }
  harness.close();
  std::cout << result << std::endl;
  return 0;
}

// Runs this same test program again with a phase argument, so each phase has a process of its own
// and shares only the folders under `home`. Answers the last line the child printed, as other
// output may come before the result.
std::string run_phase_process(const std::string& phase, const std::string& home) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    // The environment is changed in the child alone and before exec, so the new program sees these
    // folders from its start and the parent keeps its own.
    const std::string data = home + "/data", cache = home + "/cache";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    ::execl(self.c_str(), self.c_str(), ("--storage-phase=" + phase).c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent's write end is closed by now, so read returns 0 once the child's side is closed.
  // Reading comes before waitpid because a child blocked on a full pipe would not exit.
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (!out.empty() && (out.back() == '\n')) out.pop_back();
  // With the final newline already cut, "note\nresult" gives "result", and a single line is
  // returned whole.
  const auto last = out.rfind('\n');
  return last == std::string::npos ? out : out.substr(last + 1);
}

TEST(WebViewRestart, LocalStorageAndIndexedDbSurviveARestart) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/tessavorin-webview-XXXXXX";
  const std::string home = ::mkdtemp(pattern);
  EXPECT_EQ(run_phase_process("write", home), "\"written\"");
  EXPECT_EQ(run_phase_process("read", home), "[\"kept\",\"row value\"]");
  std::error_code ignored;
  // The error_code overload does not throw, so a failed clean-up does not fail the test.
  std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace tessavorin::shell::testing

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Checked before GoogleTest starts, so a child process runs its phase and no tests. The prefix
    // is 16 characters long, so "--storage-phase=write" leaves "write".
    if (arg.starts_with("--storage-phase=")) {
      return tessavorin::shell::testing::run_storage_phase(arg.substr(16));
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
