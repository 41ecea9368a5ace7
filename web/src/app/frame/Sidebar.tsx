// The wide layout's sidebar: brand, create button, navigation and the workspace label.
import { Plus } from 'lucide-react';
import { translate } from '../../messages';
import { GUEST_WORKSPACE_ID } from '../../account/accountRegistry';
import type { AppController } from '../controller/appController';
import type { AppState } from '../controller/appState';
import { navigationEntries } from '../controller/routes';
import { NavigationLink } from './NavigationLink';

export function Sidebar({ state, app }: { state: AppState; app: AppController }) {
  const guest = state.snapshot?.workspaceId === GUEST_WORKSPACE_ID;
  const signedIn = state.session !== null;
  return (
    <aside className="sidebar">
      <a className="brand" href="#/today" onClick={() => app.navigate('today')}>
        <img src="./tessavorin.svg" alt="" width={36} height={36} />
        <span>
          <strong>{translate('app.brand')}</strong>
          <small aria-hidden="true">{translate('app.subtitle')}</small>
        </span>
      </a>
      <button type="button" className="primary sidebar-create" onClick={() => app.create()}>
        <Plus aria-hidden="true" size={18} />
        {translate('record.create')}
      </button>
      <nav aria-label={translate('accessibility.mainNavigation')}>
        {navigationEntries.slice(0, 5).map((entry) => (
          <NavigationLink key={entry.id} entry={entry} current={state.route} app={app} />
        ))}
      </nav>
      <div className="sidebar-bottom">
        {navigationEntries.slice(5).map((entry) => (
          <NavigationLink key={entry.id} entry={entry} current={state.route} app={app} />
        ))}
        <button type="button" className="workspace-label" onClick={() => (signedIn ? app.navigate('settings') : app.openAccount())}>
          <span className={signedIn ? 'status-dot online' : 'status-dot'} aria-hidden="true" />
          <span>
            <strong>{translate(guest ? 'app.guest' : 'app.workspace')}</strong>
            <small>{state.session?.email ?? translate('app.guestHint')}</small>
          </span>
        </button>
      </div>
    </aside>
  );
}
