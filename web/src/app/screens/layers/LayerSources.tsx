// The built-in coverage of the layers, their official sources and both data-update panels.
import { useState } from 'react';
import { translate } from '../../../messages';
import { ExternalLink } from './ExternalLink';
import { HolidayUpdatePanel } from './HolidayUpdatePanel';
import { BUILT_IN_DATA_DATE, layerLinks } from './layerLinks';
import { SchoolUpdatePanel } from './SchoolUpdatePanel';

const key = (name: string): string => `calendarLayers.${name}`;

export function LayerSources({ selectedIds }: { selectedIds: readonly string[] }) {
  const [linkFailed, setLinkFailed] = useState(false);
  const onLink = (error: unknown) => setLinkFailed(error !== null);
  return (
    <div className="layer-sources">
      <p>{translate(key('coverage'), { date: BUILT_IN_DATA_DATE })}</p>
      <p className="help">{translate(key('cnCoverage'))}</p>
      <p className="help">{translate(key('frCoverage'))}</p>
      <p className="help">{translate(key('chinaMissingExplanation'))}</p>
      <p className="help">{translate(key('sourceHint'))}</p>
      <p className="help">{translate(key('displayOnly'))}</p>
      <p className="source-links">
        <ExternalLink href={layerLinks.sourceChina} onResult={onLink}>
          {translate(key('sourceChina'))}
        </ExternalLink>
        <ExternalLink href={layerLinks.sourceFrance} onResult={onLink}>
          {translate(key('sourceFrance'))}
        </ExternalLink>
        <ExternalLink href={layerLinks.sourceLunar} onResult={onLink}>
          {translate(key('sourceLunar'))}
        </ExternalLink>
      </p>
      {linkFailed && (
        <p role="alert" className="error-text">
          {translate(key('openFailed'))}
        </p>
      )}
      <HolidayUpdatePanel />
      <SchoolUpdatePanel selectedIds={selectedIds} />
    </div>
  );
}
