// The public-holiday data: the package in use, its coverage, the update check and its sources.
import { useState } from 'react';
import { translate } from '../../../messages';
import type { HolidayRegion } from '../../../layers';
import { holidayDataStore } from '../../../layers/pageLayers';
import { ExternalLink } from './ExternalLink';
import { formatYearRanges } from './formatYearRanges';
import { useHolidaySnapshot } from './useLayerStores';

const key = (name: string): string => `holidayUpdates.${name}`;
const busyPhases: readonly string[] = ['checking', 'downloading', 'validating'];

const regionNames: Readonly<Record<HolidayRegion, string>> = {
  CN: 'calendarLayers.cn',
  'FR-metropole': 'calendarLayers.metropole',
  'FR-alsace-moselle': 'calendarLayers.alsace',
};

export function HolidayUpdatePanel() {
  const snapshot = useHolidaySnapshot();
  const [linkFailed, setLinkFailed] = useState(false);
  const busy = busyPhases.includes(snapshot.phase);
  const manifest = snapshot.manifest;
  const failed = snapshot.phase === 'failed';
  return (
    <section className="update-panel holiday-update-panel" aria-busy={busy} aria-label={translate(key('title'))}>
      <h4>{translate(key('title'))}</h4>
      {manifest !== null ? (
        <>
          <p>{translate(key('version'), { version: manifest.version, date: manifest.generatedAt.slice(0, 10) })}</p>
          <ul className="coverage-list">
            {manifest.coverage.map((entry) => (
              <li key={entry.region}>{translate(key('coverage'), { region: translate(regionNames[entry.region]), years: formatYearRanges(entry.years) })}</li>
            ))}
          </ul>
        </>
      ) : (
        <p>{translate(key('bundled'))}</p>
      )}
      <button type="button" className="secondary" disabled={busy} onClick={() => void holidayDataStore.check()}>
        {translate(key('check'))}
      </button>
      <p className={failed ? 'error-text' : 'help'} role={failed ? 'alert' : 'status'} aria-live={failed ? 'assertive' : 'polite'}>
        {translate(key(snapshot.phase))}
      </p>
      <p className="help">{translate(key('retained'))}</p>
      <details>
        <summary>{translate(key('sources'))}</summary>
        <p className="help">{translate(key('trust'))}</p>
        {manifest !== null && (
          <ul className="source-links">
            {manifest.sourceUrls.map((url) => (
              <li key={url}>
                <ExternalLink href={url} onResult={(error) => setLinkFailed(error !== null)}>
                  {url}
                </ExternalLink>
              </li>
            ))}
          </ul>
        )}
        {linkFailed && <p role="alert">{translate('errorCode.UNKNOWN')}</p>}
      </details>
    </section>
  );
}
