// What the flows of the built page share: the built page served with the page of its modules
// beside it, acting on the page as a user, and storing records through the page's own repository.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "webview_harness.h"

namespace tessavorin::shell::testing {

// The built page from `built`, and beside it under /modules/ the module page from `modules`
// (its script loaded from there rather than from the root).
std::map<std::string, std::string> built_page_with_modules(const std::filesystem::path& built,
                                                           const std::filesystem::path& modules);

// Helpers of the page for acting as a user: waiting on conditions (never on fixed delays), finding
// dialogs and buttons by their visible names, and typing as the browser's own text input does.
inline constexpr const char* kUserActions = R"(
  const until = async (probe, what) => {
    for (let i = 0; i < 1500; i++) {
      const found = probe();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 20));
    }
    throw new Error('never seen: ' + what);
  };
  const dialogNamed = (name) => [...document.querySelectorAll('dialog[open]')]
    .find((d) => d.querySelector(':scope > .dialog-header h2')?.textContent === name);
  const buttonNamed = (root, name) => [...root.querySelectorAll('button')]
    .find((b) => b.textContent.trim() === name || b.getAttribute('aria-label') === name);
  const type = (input, text) => {
    input.focus();
    input.select();
    if (!document.execCommand('insertText', false, text)) throw new Error('typing refused');
  };
  const titles = () => [...document.querySelectorAll('.record-list .record-title')].map((t) => t.textContent);
  const reachShell = async () => {
    await until(() => document.querySelector('.app-shell, .account-entry'), 'the frame');
    if (document.querySelector('.account-entry')) buttonNamed(document, '仅在本机使用').click();
    await until(() => document.querySelector('.app-shell'), 'the frame after the account entry');
  };
)";

// The members every stored record of these flows shares, to be spread into a record literal.
inline constexpr const char* kRecordDefaults = R"(
  schemaVersion: 1, body: '', status: 'active', priority: 'normal', tags: [], links: [], recurrence: null,
  location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null,
  reminderChannel: 'local', deletedAt: null, createdAt: '2026-05-01T08:00:00.000Z', updatedAt: '2026-05-01T08:00:00.000Z',
)";

// Saves the record, or each of the records, that the script `records` evaluates to through the
// page's own repository over the host into the guest workspace, from the module page (`time` and
// `zone` in scope), then loads the application's page again.
void store_through_repository(WebViewHarness& harness, const std::string& records);

}  // namespace tessavorin::shell::testing
