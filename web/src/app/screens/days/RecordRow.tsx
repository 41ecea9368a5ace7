// One record as a row: time rail, completion check for tasks, the open button with title,
// meta line, snippet and tags, and its Google sync badge.
import { Check, Flag, Repeat } from 'lucide-react';
import { errorMessage, formatDateTime, formatTime, scheduleLabel, translate } from '../../../messages';
import type { Record, Schedule } from '../../../record';
import { GoogleSyncBadge } from '../google/googleRange';
import { useScreenApp } from '../screenApp';
import { KindIcon } from './kindIcons';

export interface RecordRowProps {
  record: Record;
  schedule?: Schedule;
  compact?: boolean;
}

const TAGS_SHOWN = 4;

export function RecordRow({ record, schedule, compact = false }: RecordRowProps) {
  const { state, app } = useScreenApp();
  const prefs = state.prefs;
  const shown = schedule ?? record.schedule;
  const completed = record.status === 'completed';
  const classes = ['record-row', `kind-${record.kind}`, compact ? 'record-compact' : '', completed ? 'is-complete' : ''].filter((name) => name !== '');

  const complete = () => {
    app.complete(record).catch((error: unknown) => app.notify(errorMessage(error), 'error'));
  };
  const where = shown.kind === 'timed' && schedule !== undefined ? record.location || shown.timeZone : scheduleLabel(shown, prefs);
  const snippet = record.body.replace(/\s+/g, ' ').trim();

  return (
    <article className={classes.join(' ')}>
      <div className="time-rail">
        {shown.kind === 'timed' ? (
          <>
            <strong>{formatTime(shown.start, prefs)}</strong>
            <span>{formatTime(shown.end, prefs)}</span>
          </>
        ) : (
          <KindIcon kind={record.kind} size={20} />
        )}
      </div>
      {record.kind === 'task' && record.deletedAt === null && (
        <button
          type="button"
          className={completed ? 'task-check checked' : 'task-check'}
          aria-pressed={completed}
          aria-label={translate(completed ? 'app.reopened' : 'record.markComplete')}
          title={translate(completed ? 'app.reopened' : 'record.markComplete')}
          disabled={state.busy}
          onClick={complete}
        >
          {completed && <Check size={16} aria-hidden="true" />}
        </button>
      )}
      {/* The whole body opens the record by pointer; the title button is the one control for keys and assistive technology. */}
      <div className="record-body" onClick={() => app.showDetail(record.id, shown)}>
        <button type="button" className="record-open" aria-label={translate('accessibility.openRecord', { title: record.title })}>
          <span className="record-title">
            {record.priority === 'high' && <Flag className="priority-flag" size={14} aria-label={translate('editor.high')} role="img" />}
            {record.title}
          </span>
        </button>
        <span className="record-meta">
          <span>{translate('status.localSource')}</span>
          <span className="type-label">
            <KindIcon kind={record.kind} size={14} />
            {translate(`record.${record.kind}`)}
          </span>
          <span>{shown.kind === 'none' ? translate('app.updated', { time: formatDateTime(record.updatedAt, prefs) }) : where}</span>
          {record.recurrence !== null && <Repeat size={14} aria-label={translate('editor.repeatSaved')} role="img" />}
        </span>
        {snippet !== '' && <span className="record-snippet">{snippet}</span>}
        {record.tags.length > 0 && (
          <span className="tags">
            {record.tags.slice(0, TAGS_SHOWN).map((tag) => (
              <span key={tag}>#{tag}</span>
            ))}
          </span>
        )}
      </div>
      <GoogleSyncBadge record={record} />
    </article>
  );
}
