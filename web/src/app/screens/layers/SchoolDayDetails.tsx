// The school information of one date: each mark with its locations, school year, dates and
// sources, or why there is none.
import { useState } from 'react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { currentSchoolDayMarks } from '../../../layers/pageLayers';
import { schoolLocationNames, type SchoolMark } from '../../../layers';
import { ExternalLink } from './ExternalLink';
import { useSchoolSnapshot } from './useLayerStores';

const key = (name: string): string => `schoolHolidays.${name}`;

function markDates(mark: SchoolMark): string {
  if (mark.kind === 'closure') return translate(key('closureRange'), { start: mark.departureDate, end: mark.closureEndDate ?? mark.departureDate });
  if (mark.returnDate !== null) return translate(key('range'), { start: mark.departureDate, end: mark.returnDate });
  return translate(key('unknownReturn'), { start: mark.departureDate });
}

function MarkArticle({ mark, onLink }: { mark: SchoolMark; onLink: (error: unknown) => void }) {
  return (
    <article className={`school-mark-detail school-${mark.kind}`}>
      <h4>
        {translate(mark.nameKey)} <span className="muted">{translate(key(mark.kind))}</span>
      </h4>
      <p>
        {schoolLocationNames(mark.scopeIds)} · {translate(key('schoolYear'), { year: mark.schoolYear })} · {translate(key(mark.population))}
      </p>
      <p>{markDates(mark)}</p>
      <details>
        <summary>{translate(key('notesAndSources'))}</summary>
        {mark.kind !== 'closure' && <p className="help">{translate(key('boundaryHint'))}</p>}
        <p className="help">{translate(key('displayOnly'))}</p>
        <p className="help">{translate(key('originalName'), { name: mark.sourceName })}</p>
        <ul className="source-links">
          {mark.sourceUrls.map((url, index) => (
            <li key={url}>
              <ExternalLink href={url} onResult={onLink}>
                {translate(key('source'), { number: index + 1 })}
              </ExternalLink>
            </li>
          ))}
        </ul>
      </details>
    </article>
  );
}

export interface SchoolDayDetailsProps {
  date: string;
  options: CalendarDisplay;
  showEmpty?: boolean;
}

export function SchoolDayDetails({ date, options, showEmpty = false }: SchoolDayDetailsProps) {
  useSchoolSnapshot();
  const [linkFailed, setLinkFailed] = useState(false);
  if (options.franceSchool !== true) return null;
  const selected = options.schoolCalendarIds ?? [];
  const { annotations, missingCoverage } = currentSchoolDayMarks(date, selected);
  if (annotations.length === 0 && missingCoverage.length === 0 && !showEmpty) return null;
  return (
    <section className="school-day-details" aria-label={translate(key('dateInfo'), { date })}>
      {annotations.length === 0 && <h3>{translate(key('title'))}</h3>}
      {selected.length === 0 && <p className="help">{translate(key('selectPrompt'))}</p>}
      {missingCoverage.length > 0 && (
        <p className="warning-text" role="status">
          {translate(key('missing'), { date, names: schoolLocationNames(missingCoverage) })}
        </p>
      )}
      {selected.length > 0 && annotations.length === 0 && missingCoverage.length === 0 && <p className="help">{translate(key('noBreak'))}</p>}
      {annotations.map((mark) => (
        <MarkArticle key={mark.id} mark={mark} onLink={(error) => setLinkFailed(error !== null)} />
      ))}
      {linkFailed && <p role="alert" className="error-text">{translate('calendarLayers.openFailed')}</p>}
    </section>
  );
}
