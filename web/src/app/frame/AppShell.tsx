// The application frame: start and failure screens, then sidebar, top bar, notices, the
// route's screen, footer, bottom navigation, toast and the dialogs over them.
import { useEffect, useState } from 'react';
import { Plus, RotateCcw, TriangleAlert } from 'lucide-react';
import { translate } from '../../messages';
import { useViewContinuity } from '../continuity/continuityHooks';
import type { AppController } from '../controller/appController';
import { app as pageApp } from '../controller/instance';
import { navigationEntries } from '../controller/routes';
import { useApp } from '../controller/useApp';
import { useAppearanceWatch } from '../appearance/useAppearanceWatch';
import { DraftShelf } from '../continuity/DraftShelf';
import { EmptyState } from '../screens/days/EmptyState';
import { NavigationLink } from './NavigationLink';
import { Notices } from './Notices';
import { AccountEntryStandIn, ConflictStandIn } from './Overlays';
import { RecordDetail } from '../screens/detail/RecordDetail';
import { RecordEditor } from '../screens/editor/RecordEditor';
import { RecordListPage } from '../screens/lists/RecordListPage';
import { CalendarPage } from '../screens/calendar/CalendarPage';
import { SettingsPage } from '../screens/settings/SettingsPage';
import { TodayPage } from '../screens/today/TodayPage';
import { ScreenController } from '../screens/screenApp';
import { Sidebar } from './Sidebar';
import { TimeZoneList } from './timeZoneList';
import { ToastView } from './ToastView';
import { TopBar } from './TopBar';
import { useShortcuts } from './useShortcuts';

export function AppShell({ controller = pageApp }: { controller?: AppController }) {
  const { state, app } = useApp(controller);
  const [conflictsOpen, setConflictsOpen] = useState(false);
  useEffect(() => {
    void app.start();
  }, [app]);
  useShortcuts(app);
  const continuity = useViewContinuity(app);
  useAppearanceWatch(state.snapshot);

  if (state.loading || state.sessionRestoring) {
    return (
      <div className="startup" role="status">
        <img src="./tessavorin.svg" alt="" width={72} height={72} />
        <p>{translate('common.loading')}</p>
        <div className="skeleton" />
      </div>
    );
  }
  if (state.fatal !== null) {
    return (
      <main className="startup">
        <EmptyState
          title={translate('app.storageError')}
          hint={state.fatal}
          icon={<TriangleAlert size={30} aria-hidden="true" />}
          action={translate('common.retry')}
          actionIcon={<RotateCcw aria-hidden="true" size={18} />}
          onAction={() => window.location.reload()}
        />
      </main>
    );
  }
  if (state.accountEntry !== null) return <AccountEntryStandIn key={`${state.accountEntry}:${state.backend}`} app={app} />;

  const workspaceId = state.snapshot?.workspaceId ?? '';
  const detail = state.detail === null || state.editor !== null ? undefined : state.records.find((record) => record.id === state.detail);
  const focusMain = (event: React.MouseEvent) => {
    event.preventDefault();
    document.getElementById('main-content')?.focus();
  };
  return (
    <div className="app-shell">
      <a className="skip-link" href="#main-content" onClick={focusMain}>
        {translate('app.skip')}
      </a>
      <Sidebar state={state} app={app} />
      <div className="main-shell">
        <TopBar state={state} app={app} />
        <Notices state={state} app={app} onOpenConflicts={() => setConflictsOpen(true)} />
        <main id="main-content" tabIndex={-1}>
          {continuity.error && (
            <div className="error-banner" role="alert">
              <span>{translate('continuity.viewFailed')}</span>
              <button type="button" className="link-button" onClick={continuity.retry}>
                {translate('common.retry')}
              </button>
            </div>
          )}
          <DraftShelf key={workspaceId} controller={app} />
          <ScreenController.Provider value={app}>
            {state.route === 'calendar' ? (
              <CalendarPage key={workspaceId} />
            ) : state.route === 'today' ? (
              <TodayPage key={workspaceId} />
            ) : state.route === 'settings' ? (
              <SettingsPage key={workspaceId} />
            ) : (
              <RecordListPage key={`${workspaceId}:${state.route}`} mode={state.route} controller={app} />
            )}
          </ScreenController.Provider>
        </main>
        <footer className="app-footer">{translate('app.shortcutHint')}</footer>
      </div>
      <nav className="bottom-nav" aria-label={translate('accessibility.mainNavigation')}>
        {navigationEntries.slice(0, 4).map((entry) => (
          <NavigationLink key={entry.id} entry={entry} current={state.route} app={app} />
        ))}
      </nav>
      {state.route !== 'settings' && state.route !== 'trash' && (
        <button type="button" className="primary mobile-create" aria-label={translate('record.create')} title={translate('record.create')} onClick={() => app.create()}>
          <Plus aria-hidden="true" size={24} />
        </button>
      )}
      {state.toast !== null && <ToastView toast={state.toast} app={app} />}
      {state.editor !== null && <RecordEditor key={`${state.editor.workspaceId}:${state.editor.draftId}`} request={state.editor} controller={app} />}
      {detail !== undefined && <RecordDetail key={detail.id} record={detail} controller={app} />}
      {conflictsOpen && <ConflictStandIn count={app.conflicts.length} onClose={() => setConflictsOpen(false)} />}
      <TimeZoneList />
    </div>
  );
}
