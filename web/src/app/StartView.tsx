import { isInShell } from '../shell/core';

/** The first view the page shows while the calendar screens are not yet in place. */
export function StartView() {
  return (
    <main className="start-view" data-testid="start-view" data-shell={isInShell() ? 'host' : 'browser'}>
      <img className="start-view__icon" src="/tessavorin.svg" alt="" width={72} height={72} />
      <h1>Tessavorin</h1>
      <p>日历与计划</p>
    </main>
  );
}
