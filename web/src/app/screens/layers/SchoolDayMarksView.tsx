// The school marks of one date in a calendar cell: thin break lines, start, return and closure
// marks, at most two, as buttons that open the day's school details.
import { CalendarCheck, CalendarX } from 'lucide-react';
import { translate } from '../../../messages';
import type { CalendarDisplay } from '../../../record/calendarDisplay';
import { currentSchoolDayMarks } from '../../../layers/pageLayers';
import { schoolMarkLabel, type SchoolMark } from '../../../layers';
import { useNarrowLayout, useSchoolSnapshot } from './useLayerStores';

const key = (name: string): string => `schoolHolidays.${name}`;
const MARKS_SHOWN = 2;

function shortText(mark: SchoolMark): string {
  switch (mark.kind) {
    case 'return':
      return translate(key('returnShort'));
    case 'start':
      return translate(key('startShort'));
    case 'closure':
      return translate(key('closureShort'));
    case 'break':
      return translate(key('compactPrefix'));
  }
}

function markName(mark: SchoolMark): string {
  if (mark.kind === 'return') return translate(key('returnShort'));
  if (mark.kind === 'start') return translate(key('markStart'), { name: translate(mark.nameKey) });
  return translate(mark.nameKey);
}

export interface SchoolDayMarksViewProps {
  date: string;
  options: CalendarDisplay;
  onOpen?: () => void;
  firstInRow?: boolean;
  decorative?: boolean;
}

export function SchoolDayMarksView({ date, options, onOpen, firstInRow = false, decorative = false }: SchoolDayMarksViewProps) {
  useSchoolSnapshot();
  const narrow = useNarrowLayout();
  if (options.franceSchool !== true) return null;
  const marks = currentSchoolDayMarks(date, options.schoolCalendarIds ?? []).annotations;
  if (marks.length === 0) return null;
  const shown = marks.slice(0, MARKS_SHOWN);

  if (narrow || decorative) {
    return (
      <span className="school-marks" aria-hidden="true">
        {shown.map((mark) => (
          <span key={mark.id} className={`school-mark school-${mark.kind}`}>
            {decorative && !narrow && (firstInRow || mark.kind === 'start') && (
              <span className="school-mark-name">{`${translate(key('countryPrefix'))} · ${translate(mark.nameKey)}`}</span>
            )}
            <span className="school-mark-short">{shortText(mark)}</span>
          </span>
        ))}
      </span>
    );
  }
  return (
    <div className="school-marks">
      {shown.map((mark) => {
        const label = schoolMarkLabel(mark);
        const named = mark.kind !== 'break' || firstInRow;
        const Icon = mark.kind === 'return' ? CalendarCheck : CalendarX;
        return (
          <button key={mark.id} type="button" className={`school-mark school-${mark.kind}`} title={label} onClick={onOpen}>
            <span className="visually-hidden">{label}</span>
            {named && <Icon size={12} aria-hidden="true" />}
            {named && (
              <span className="school-mark-name" aria-hidden="true">
                {markName(mark)}
              </span>
            )}
            <span className="school-mark-short" aria-hidden="true">
              {shortText(mark)}
            </span>
          </button>
        );
      })}
      {marks.length > MARKS_SHOWN && (
        <button type="button" className="school-more" onClick={onOpen}>
          {translate('calendarLayers.more_other', { count: marks.length - MARKS_SHOWN })}
        </button>
      )}
    </div>
  );
}
