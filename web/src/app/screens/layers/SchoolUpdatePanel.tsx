// The school-calendar data: the coverage of the selected locations by school year, the
// locations not yet covered, and the update check.
import { useState } from 'react';
import { translate } from '../../../messages';
import { schoolLocationName } from '../../../layers';
import { schoolCoverageFor, schoolDataStore } from '../../../layers/pageLayers';
import { layerSources } from '../../../layers/pageLayers';
import { ExternalLink } from './ExternalLink';
import { useSchoolSnapshot } from './useLayerStores';

const key = (name: string): string => `schoolHolidays.${name}`;
const busyPhases: readonly string[] = ['checking', 'downloading', 'validating'];

export interface SchoolUpdatePanelProps {
  selectedIds: readonly string[];
}

export function SchoolUpdatePanel({ selectedIds }: SchoolUpdatePanelProps) {
  const snapshot = useSchoolSnapshot();
  const [linkFailed, setLinkFailed] = useState(false);
  const onLink = (error: unknown) => setLinkFailed(error !== null);
  const busy = busyPhases.includes(snapshot.phase);
  const failed = snapshot.phase === 'failed';
  const years = [...new Set(snapshot.coverage.map((entry) => entry.schoolYear))].sort();
  const byYear = years.map((year) => ({ year, entries: schoolCoverageFor(selectedIds, year) }));
  const uncovered = selectedIds.filter((id) => years.every((year) => schoolCoverageFor([id], year).length === 0));
  return (
    <section className="update-panel school-update-panel" aria-busy={busy} aria-label={translate(key('coverageTitle'))}>
      <h4>{translate(key('coverageTitle'))}</h4>
      <p>{translate(key('lastUpdated'), { date: snapshot.generatedAt.slice(0, 10) })}</p>
      <p className="help">{translate(key('coverageHint'))}</p>
      <p className="help">{translate(key('publisher'))}</p>
      <p className="help">{translate(key('transformed'))}</p>
      <p className="source-links">
        <ExternalLink href={layerSources.schoolDatasetUrl} onResult={onLink}>
          {translate(key('dataset'))}
        </ExternalLink>
        <ExternalLink href={layerSources.schoolLicenseUrl} onResult={onLink}>
          {translate(key('license'))}
        </ExternalLink>
      </p>
      {linkFailed && (
        <p role="alert" className="error-text">
          {translate('calendarLayers.openFailed')}
        </p>
      )}
      {byYear.some(({ entries }) => entries.length > 0) && (
        <ul className="coverage-list">
          {byYear.flatMap(({ year, entries }) =>
            entries.map((entry) => (
              <li key={`${year}/${entry.calendarId}`}>
                <span>{translate(key('coverageLine'), { name: schoolLocationName(entry.calendarId), year })}</span>{' '}
                <span className={`coverage-status ${entry.status}`}>{translate(key(entry.status))}</span>{' '}
                <span className="muted">{translate(key('coverageDates'), { from: entry.fromDate, through: entry.throughDate })}</span>
                {entry.noteCodes.map((code) => (
                  <span key={code} className="help coverage-note">
                    {translate(`schoolHolidays.notes.${code}`)}
                  </span>
                ))}
              </li>
            )),
          )}
        </ul>
      )}
      {uncovered.map((id) => (
        <p key={id} className="muted">
          {schoolLocationName(id)} · {translate(key('unavailable'))}
        </p>
      ))}
      <button type="button" className="secondary" disabled={busy} onClick={() => void schoolDataStore.check()}>
        {translate(key('check'))}
      </button>
      <p className={failed ? 'error-text' : 'help'} role={failed ? 'alert' : 'status'} aria-live={failed ? 'assertive' : 'polite'}>
        {translate(key(snapshot.phase))}
      </p>
      {snapshot.checkedAt !== null && <p className="help">{translate(key('lastChecked'), { date: snapshot.checkedAt.slice(0, 10) })}</p>}
      <p className="help">{translate(key('retained'))}</p>
    </section>
  );
}
