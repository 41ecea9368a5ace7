// The page's start: render the frame inside its error boundary, start the update checks (inside
// the host only) and, in a plain browser, register the offline cache.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { isInShell } from '../../shell/core';
import { startUpdateChecks } from '../../updates';
import { AppErrorBoundary } from './AppErrorBoundary';
import { AppShell } from './AppShell';

export function bootstrapPage(): void {
  const container = document.getElementById('root');
  if (container === null) return;
  createRoot(container).render(
    <StrictMode>
      <AppErrorBoundary>
        <AppShell />
      </AppErrorBoundary>
    </StrictMode>,
  );
  startUpdateChecks();
  if (!isInShell() && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('./sw.js').catch(() => undefined);
  }
}
