// The start view: what the window shows until the application frame and its screens exist.
import { useEffect } from 'react';
import { translate } from '../messages';
import type { AppController } from './controller/appController';
import { useApp } from './controller/useApp';
import { DraftShelf } from './continuity/DraftShelf';

/**
 * The page until the application frame and its screens are in place: the controller's start,
 * its current route and its status.
 */
export function StartView({ app: controller }: { app: AppController }) {
  const { state, app } = useApp(controller);
  useEffect(() => {
    void app.start();
  }, [app]);

  const status = state.loading || state.sessionRestoring ? 'loading' : state.fatal !== null ? 'fatal' : 'ready';
  return (
    <main
      className="start-view"
      data-testid="start-view"
      data-shell={app.inShell ? 'host' : 'browser'}
      data-status={status}
      data-route={state.route}
      data-records={state.records.length}
    >
      <img className="start-view__icon" src="/tessavorin.svg" alt="" width={72} height={72} />
      <h1>Tessavorin</h1>
      {status === 'loading' && <p role="status">{translate('common.loading')}</p>}
      {status === 'fatal' && (
        <p role="alert">
          {translate('app.storageError')} {state.fatal}
        </p>
      )}
      {status === 'ready' && (
        <>
          <DraftShelf controller={app} />
          <h2>{translate(`navigation.${state.route}`)}</h2>
          <p role="status">{translate('app.localReady')}</p>
          {state.accountEntry !== null && (
            <section aria-label={translate('account.localUse')}>
              <p>{translate('account.localHint')}</p>
              <button type="button" onClick={() => void app.useGuest()}>
                {translate('account.localUse')}
              </button>
            </section>
          )}
        </>
      )}
    </main>
  );
}
