// The settings card of in-app updates: installed and available versions, where the update
// stands, the download's progress, the release notes as plain text, and the manual check.
import { useEffect, useId } from 'react';
import '../styles/updates.css';
import { translate } from '../messages';
import { pageUpdates } from './instance';
import type { UpdateChecks } from './updateChecks';
import { isBusyPhase } from './updateState';
import { useUpdateState } from './useUpdateState';

export function UpdateCard({ updates = pageUpdates }: { updates?: UpdateChecks }) {
  const state = useUpdateState(updates);
  const titleId = useId();
  const busy = isBusyPhase(state.phase);

  useEffect(() => {
    void updates.readInstalledVersion();
  }, [updates]);

  return (
    <section className="settings-card update-card" aria-labelledby={titleId} aria-busy={busy}>
      <h2 id={titleId}>{translate('updates.title')}</h2>
      {(state.installed !== null || state.available !== null) && (
        <p className="update-versions">
          {state.installed !== null && <span>{translate('updates.installedVersion', { version: state.installed })}</span>}
          {state.available !== null && <span>{translate('updates.availableVersion', { version: state.available })}</span>}
        </p>
      )}
      <p className="update-status" role="status" data-phase={state.phase}>
        {translate(`updates.${state.phase}`)}
      </p>
      {state.phase === 'downloading' && (
        <div className="update-progress">
          <progress max={100} value={state.percent ?? undefined} aria-label={translate('updates.downloading')} />
          {state.percent !== null && <span>{translate('updates.progress', { percent: state.percent })}</span>}
        </div>
      )}
      {state.notes !== '' && (
        <details open>
          <summary>{translate('updates.notes')}</summary>
          <p className="update-notes">{state.notes}</p>
        </details>
      )}
      <div className="update-actions">
        <button type="button" disabled={busy || state.phase === 'unsupported'} onClick={() => void updates.checkForUpdate(true)}>
          {translate('updates.check')}
        </button>
      </div>
    </section>
  );
}
