// The lunar date, festivals, holidays and working days of one date: full (day panel, agenda),
// compact (calendar cells, with a button that opens the day) and compact-decorative (the month
// grid's preview, hidden from assistive technology).
import { useState } from 'react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { dayAnnotations, dayLayerLabel } from '../../../layers/pageLayers';
import { annotationLabel, festivalLabel, lunarDateLabel, type LayerAnnotation } from '../../../layers';
import { reducedAnnotations, restMarker } from './compactAnnotations';
import { ExternalLink } from './ExternalLink';
import { layerLinks } from './layerLinks';
import { SchoolDayDetails } from './SchoolDayDetails';
import { useLayerStores } from './useLayerStores';

const key = (name: string): string => `calendarLayers.${name}`;
const ANNOTATIONS_SHOWN = 2;

function regionShort(annotation: LayerAnnotation): string {
  return translate(key(annotation.region === 'CN' ? 'compactCn' : 'compactFr'));
}

function shortName(annotation: LayerAnnotation): string {
  return annotation.kind === 'workday' ? translate(key('work')) : festivalLabel(annotation.festival);
}

export interface DayAnnotationsViewProps {
  date: string;
  options: CalendarDisplay;
  compact?: boolean;
  onOpen?: () => void;
  decorative?: boolean;
}

export function DayAnnotationsView({ date, options, compact = false, onOpen, decorative = false }: DayAnnotationsViewProps) {
  useLayerStores();
  const [linkFailed, setLinkFailed] = useState(false);
  const { lunar, annotations } = dayAnnotations(date, options);
  const empty = lunar === null && annotations.length === 0;

  if (compact || decorative) {
    if (empty) return null;
    const reduced = reducedAnnotations(annotations);
    const marker = restMarker(annotations);
    if (decorative) {
      return (
        <span className="day-annotations decorative" aria-hidden="true">
          {lunar !== null && <span className="lunar-short">{lunarDateLabel(lunar, 'short')}</span>}
          {reduced.map((annotation, index) => (
            <span key={index} className={`annotation annotation-${annotation.region.toLowerCase()} annotation-${annotation.kind}`}>
              <span className="annotation-region">{regionShort(annotation)}</span>
              <span className="annotation-name">{shortName(annotation)}</span>
              {annotation.region === 'CN' && annotation.kind === 'holiday' && <span className="rest-badge">{translate(key('rest'))}</span>}
            </span>
          ))}
        </span>
      );
    }
    const label = dayLayerLabel(date, options);
    return (
      <div className="day-annotations compact">
        {lunar !== null && (
          <span className="lunar-short" aria-hidden="true">
            {lunarDateLabel(lunar, 'short')}
          </span>
        )}
        {marker !== null && (
          <span className={`rest-marker ${marker}`} aria-hidden="true">
            {translate(key(marker))}
          </span>
        )}
        {reduced.length > 0 && (
          <button type="button" className="annotation-button" title={label} onClick={onOpen}>
            <span className="visually-hidden">{label}</span>
            {reduced.slice(0, ANNOTATIONS_SHOWN).map((annotation, index) => (
              <span key={index} className={`annotation annotation-${annotation.region.toLowerCase()}`} aria-hidden="true">
                <span className="annotation-region">{regionShort(annotation)}</span>
                <span className="annotation-name">{shortName(annotation)}</span>
              </span>
            ))}
            {reduced.length > ANNOTATIONS_SHOWN && (
              <span className="annotation-more" aria-hidden="true">{translate(key('more_other'), { count: reduced.length - ANNOTATIONS_SHOWN })}</span>
            )}
          </button>
        )}
      </div>
    );
  }

  if (empty) return <SchoolDayDetails date={date} options={options} />;
  const french = annotations.filter((annotation) => annotation.region === 'FR');
  const hasFestival = (festival: string) => french.some((annotation) => annotation.festival === festival);
  return (
    <>
      <section className="day-annotations full" aria-label={translate(key('dayInfo'), { date })}>
        {lunar !== null && (
          <p className="lunar-line">
            <span className="muted">{translate(key('lunar'))}</span> {lunarDateLabel(lunar, 'long')}
          </p>
        )}
        {annotations.length > 0 && (
          <ul className="annotation-list">
            {annotations.map((annotation, index) => (
              <li key={index} className={`annotation annotation-${annotation.region.toLowerCase()} annotation-${annotation.kind}`}>
                <span className="annotation-country">{translate(key(annotation.region === 'CN' ? 'cn' : 'fr'))}</span>
                <span>{annotationLabel(annotation)}</span>
                {annotation.region === 'CN' && annotation.kind !== 'festival' && (
                  <span className={`rest-badge ${annotation.kind === 'holiday' ? 'rest' : 'work'}`}>{translate(key(annotation.kind === 'holiday' ? 'rest' : 'work'))}</span>
                )}
              </li>
            ))}
          </ul>
        )}
        {french.length > 0 && (
          <div className="france-rules help">
            <p>{translate(key('frGeneral'))}</p>
            {hasFestival('labour') && <p>{translate(key('frLabour'))}</p>}
            {hasFestival('whitMonday') && <p>{translate(key('frWhit'))}</p>}
            {hasFestival('goodFriday') && <p>{translate(key('frGoodFriday'))}</p>}
            <ExternalLink href={layerLinks.frRules} onResult={(error) => setLinkFailed(error !== null)}>
              {translate(key('frRules'))}
            </ExternalLink>
            {linkFailed && <p role="alert">{translate(key('openFailed'))}</p>}
          </div>
        )}
      </section>
      <SchoolDayDetails date={date} options={options} />
    </>
  );
}
