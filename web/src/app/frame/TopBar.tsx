// The top bar: small-screen brand, breadcrumb, account link, connection indicator and icon links.
import { Cloud, CloudOff, RefreshCw } from 'lucide-react';
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import type { AppState } from '../controller/appState';
import { navigationEntries } from '../controller/routes';
import { connectionStatus } from './connectionStatus';
import { NavigationLink } from './NavigationLink';

function ConnectionIndicator({ state, app }: { state: AppState; app: AppController }) {
  const status = connectionStatus({
    online: state.online,
    syncing: state.syncing,
    accountActive: app.accountActive,
    lastSync: state.lastSync,
    syncError: state.syncError,
    pending: app.pending.length,
  });
  const Icon = status.icon === 'syncing' ? RefreshCw : status.icon === 'online' ? Cloud : CloudOff;
  return (
    <button
      type="button"
      className={state.online ? 'connection-indicator quiet-sync' : 'connection-indicator quiet-sync warning-text'}
      title={translate('experienceAppearance.syncDetails')}
      onClick={() => app.navigate('settings')}
    >
      <Icon aria-hidden="true" size={18} className={status.icon === 'syncing' ? 'spin' : undefined} />
      <span>{translate(status.text)}</span>
    </button>
  );
}

export function TopBar({ state, app }: { state: AppState; app: AppController }) {
  const search = navigationEntries.find((entry) => entry.id === 'search')!;
  const settings = navigationEntries.find((entry) => entry.id === 'settings')!;
  return (
    <header className="topbar">
      <a className="mobile-brand" href="#/today" aria-label={translate('app.brand')} onClick={() => app.navigate('today')}>
        <img src="./tessavorin.svg" alt="" width={30} height={30} />
        <strong>{translate('app.brand')}</strong>
      </a>
      <div className="breadcrumb">
        <span>{translate('app.workspace')}</span>
        <span aria-hidden="true">/</span>
        <strong>{translate(`navigation.${state.route}`)}</strong>
      </div>
      <div className="topbar-actions">
        {state.session === null && (
          <button type="button" className="link-button account-entry-link" onClick={() => app.openAccount()}>
            {translate('account.entry')}
          </button>
        )}
        {(app.accountActive || !state.online || state.syncing) && <ConnectionIndicator state={state} app={app} />}
        <NavigationLink entry={search} current={state.route} app={app} iconOnly className="icon-button topbar-link" />
        <NavigationLink entry={settings} current={state.route} app={app} iconOnly className="icon-button topbar-link" />
      </div>
    </header>
  );
}
