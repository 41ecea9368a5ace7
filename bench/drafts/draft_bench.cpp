// Keystroke to stored draft through the host: the record editor of the built page in the real
// window over the host's store, with a drafts namespace already near its 2 MiB limit. Types
// 100 characters one frame apart and reports the time until the last one is stored, the number
// of commits the host received and the host's time per command; then 20 characters one at a
// time, each waited for until stored, and reports the median and slowest of those. Progress
// goes to standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <unistd.h>
#include <webkit2/webkit2.h>

#include "commands/app_state.h"
#include "commands/dispatcher.h"
#include "desktop_services/command_services.h"
#include "webview_harness.h"
#include "window_flow.h"

namespace {

namespace fs = std::filesystem;
using tessavorin::shell::testing::WebViewHarness;

constexpr const char* kHelpers = R"(
  const until = async (probe, what) => {
    for (let i = 0; i < 3000; i++) {
      const found = probe();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 10));
    }
    throw new Error('never seen: ' + what);
  };
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const reachShell = async () => {
    await until(() => document.querySelector('.app-shell, .account-entry'), 'the frame');
    if (document.querySelector('.account-entry')) {
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '仅在本机使用').click();
    }
    await until(() => document.querySelector('.app-shell'), 'the frame after the account entry');
  };
  const openEditor = async () => {
    document.querySelector('.sidebar-create').click();
    return until(() => document.querySelector('dialog.editor-dialog[open]'), 'the editor');
  };
  const type = (input, text) => {
    input.focus();
    if (!document.execCommand('insertText', false, text)) throw new Error('typing refused');
  };
  const invoke = (command, request) => window.__TESSAVORIN_SHELL__.invoke(command, { request });
)";

// Stores one draft through the editor, then copies it beside itself up to 19 drafts through the
// host's commit: the namespace ends just under its limit with room for the typed draft.
constexpr const char* kSeedDraft = R"(
  await reachShell();
  const editor = await openEditor();
  type(editor.querySelector('input[name="title"]'), '长草稿');
  type(editor.querySelector('textarea[name="body"]'), '草'.repeat(36000));
  [...editor.querySelectorAll('button')].find((b) => b.textContent.trim() === '保留草稿并关闭').click();
  await until(() => !editor.isConnected || !editor.open, 'the editor closing');
  return true;
)";

constexpr const char* kCopyDrafts = R"(
  const loaded = await invoke('storage_load', { schemaVersion: 1, workspaceId: 'guest' });
  const drafts = loaded.settings.drafts;
  const [first] = drafts.items;
  for (let i = 1; i < 19; i++) drafts.items.push({ ...first, draftId: crypto.randomUUID() });
  await invoke('storage_commit', { schemaVersion: 1, workspaceId: 'guest', expectedGeneration: loaded.generation,
    commitId: crypto.randomUUID(), batch: { settings: { value: loaded.settings } } });
  return new TextEncoder().encode(JSON.stringify(drafts)).length;
)";

constexpr const char* kOpenEditor = R"(
  await reachShell();
  await openEditor();
  window.benchTimes = { start: null, typed: null, count: 0 };
  return true;
)";

// Ten keystrokes into the title, one a frame (the first one starts the clock).
constexpr const char* kTenKeystrokes = R"(
  const title = document.querySelector('dialog.editor-dialog[open] input[name="title"]');
  window.benchTimes.start ??= performance.now();
  for (let i = 0; i < 10; i++) {
    type(title, String.fromCharCode(0x4e00 + window.benchTimes.count++));
    await frame();
  }
  window.benchTimes.typed = performance.now();
  return window.benchTimes.typed - window.benchTimes.start;
)";

// Answers the status once the last draft is stored, or "saving" after ten seconds.
constexpr const char* kLastStored = R"(
  await frame();
  await frame();
  const status = () => document.querySelector('dialog.editor-dialog[open] .draft-status').dataset.status;
  for (let i = 0; i < 1000 && status() === 'saving'; i++) await new Promise((r) => setTimeout(r, 10));
  if (status() === 'saving') return 'saving';
  const stored = performance.now();
  return [status(), stored - window.benchTimes.start, stored - window.benchTimes.typed].join(' ');
)";

constexpr const char* kPacedOne = R"(
  const editor = document.querySelector('dialog.editor-dialog[open]');
  const body = editor.querySelector('textarea[name="body"]');
  const element = editor.querySelector('.draft-status');
  const saved = new Promise((resolve) => {
    let saving = false;
    const observer = new MutationObserver(() => {
      if (element.dataset.status === 'saving') saving = true;
      if (saving && (element.dataset.status === 'saved' || element.dataset.status === 'failed')) {
        observer.disconnect();
        resolve(element.dataset.status);
      }
    });
    observer.observe(element, { attributes: true, attributeFilter: ['data-status'] });
  });
  const start = performance.now();
  type(body, '字');
  if ((await saved) !== 'saved') throw new Error('a draft store failed');
  return performance.now() - start;
)";

}  // namespace

int main() {
  char pattern[] = "/tmp/tessavorin-draft-bench-XXXXXX";
  const fs::path data_dir = ::mkdtemp(pattern);
  tessavorin::commands::AppState state;
  if (tessavorin::commands::setup_state_in(data_dir, state)) return 1;
  auto services = tessavorin::desktop_services::command_services(state);
  int commits = 0;
  // Host time per command: from the call to its reply.
  std::map<std::string, std::pair<int, double>> host_ms;
  WebViewHarness harness(tessavorin::shell::testing::page_files(TESSAVORIN_BUILT_PAGE));
  harness.shell().set_command_handler(
      [&services, &commits, &host_ms](const std::string& command, nlohmann::json args, tessavorin::command_protocol::ReplyFn reply) {
        if (command == "storage_commit") ++commits;
        const auto start = std::chrono::steady_clock::now();
        tessavorin::command_protocol::ReplyFn timed = [&host_ms, command, start, reply](tessavorin::command_protocol::CommandReply answer) {
          auto& [count, total] = host_ms[command];
          count += 1;
          total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
          reply(std::move(answer));
        };
        if (!tessavorin::commands::dispatch_native_command(command, std::move(args), timed, services)) {
          timed(tessavorin::command_protocol::CommandReply::refusal("Command " + command + " not found"));
        }
      });
  harness.open();
  const auto step = [&harness](const char* what, const char* script) {
    const auto start = std::chrono::steady_clock::now();
    std::string result = harness.evaluate(std::string(kHelpers) + script);
    std::fprintf(stderr, "%s: %.0f ms: %s\n", what, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), result.substr(0, 200).c_str());
    return result;
  };
  step("one long draft", kSeedDraft);
  const std::string bytes = step("copies", kCopyDrafts);
  std::printf("drafts namespace  %s bytes in 19 drafts\n", bytes.c_str());
  harness.navigate(webkit_web_view_get_uri(harness.shell().web_view()));
  const int before = commits;
  host_ms.clear();
  std::fprintf(stderr, "reloaded\n");
  step("editor", kOpenEditor);
  std::string typing;
  for (int i = 0; i < 10; ++i) typing = step("ten keystrokes", kTenKeystrokes);
  std::string burst = "\"saving\"";
  for (int i = 0; i < 30 && burst == "\"saving\""; ++i) burst = step("last stored", kLastStored);
  std::printf("100 keystrokes, one a frame: typing %s ms; status, to last stored ms, after last keystroke ms: %s\n", typing.c_str(), burst.c_str());
  std::printf("commits for the 100 keystrokes: %d\n", commits - before);
  for (const auto& [command, use] : host_ms) {
    std::printf("  host %-20s %4d calls, %8.1f ms in all\n", command.c_str(), use.first, use.second);
  }

  std::vector<double> times;
  for (int i = 0; i < 20; ++i) {
    const std::string one = step("paced", kPacedOne);
    try {
      times.push_back(std::stod(one));
    } catch (const std::exception&) {
      std::printf("a paced keystroke failed: %s\n", one.c_str());
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("one keystroke to stored draft (20, each waited for): median %.1f ms, slowest %.1f ms\n",
              times[times.size() / 2], times.back());
  harness.close();
  std::error_code ignored;
  fs::remove_all(data_dir, ignored);
  return 0;
}
