// One day's local and Google items, merged and ordered: full rows, or compact buttons with
// a button for the rest.
import { useMemo } from 'react';
import { formatTime, translate } from '../../../messages';
import type { AgendaItem } from '../../../occurrences';
import { GoogleInboundEvents } from '../google/googleRange';
import { useScreenApp } from '../screenApp';
import type { GoogleDayItem } from './dayItem';
import { mergeDayItems } from './mergeDayItems';
import { RecordRow } from './RecordRow';

export interface DayItemsProps {
  local: readonly AgendaItem[];
  google: readonly GoogleDayItem[];
  compact?: boolean;
  limit?: number;
  onMore?: () => void;
}

export function DayItems({ local, google, compact = false, limit = 3, onMore }: DayItemsProps) {
  const { state, app } = useScreenApp();
  const items = useMemo(() => mergeDayItems(local, google), [local, google]);
  if (!compact) {
    return (
      <>
        {items.map((entry) =>
          entry.source === 'google' ? (
            <GoogleInboundEvents key={entry.key} events={[entry.item]} prefs={state.prefs} />
          ) : (
            <RecordRow key={entry.key} record={entry.item.record} schedule={entry.item.occurrence.schedule} />
          ),
        )}
      </>
    );
  }
  const shown = items.slice(0, limit);
  return (
    <div className="day-items">
      {shown.map((entry) => {
        if (entry.source === 'google') return <GoogleInboundEvents key={entry.key} events={[entry.item]} compact prefs={state.prefs} />;
        const { record, occurrence } = entry.item;
        const schedule = occurrence.schedule;
        return (
          <button
            key={entry.key}
            type="button"
            className={`calendar-event kind-${record.kind}`}
            title={record.title}
            onClick={() => app.showDetail(record.id, schedule)}
          >
            <span className="event-time">{schedule.kind === 'timed' ? formatTime(schedule.start, state.prefs) : ''}</span>
            <span className="event-title">{record.title}</span>
          </button>
        );
      })}
      {items.length > limit && (
        <button type="button" className="more-events" onClick={onMore}>
          {translate('calendar.more_other', { count: items.length - limit })}
        </button>
      )}
    </div>
  );
}
