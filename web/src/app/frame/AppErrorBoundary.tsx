// Replaces the whole page by a reload prompt when rendering fails anywhere below it.
import { Component, type ReactNode } from 'react';
import { translate } from '../../messages';

export class AppErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <main className="startup">
        <p role="alert">{translate('app.appError')}</p>
        <button type="button" className="primary" onClick={() => window.location.reload()}>
          {translate('app.reload')}
        </button>
      </main>
    );
  }
}
