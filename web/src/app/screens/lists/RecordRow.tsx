// One record in a list: a button that opens its detail, with its kind, schedule and tags, and
// the check of a task that is not in the trash.
import { Check } from 'lucide-react';
import { scheduleLabel, translate } from '../../../messages';
import type { Record } from '../../../record';
import type { AppController } from '../../controller/appController';
import type { Preferences } from '../../../store';

export function RecordRow({ record, prefs, app }: { record: Record; prefs: Preferences; app: AppController }) {
  const checkable = record.kind === 'task' && record.deletedAt === null;
  const done = record.status === 'completed';
  return (
    <li className={`record-row kind-${record.kind}${done ? ' completed' : ''}`} data-record-id={record.id}>
      {checkable && (
        <button
          type="button"
          className="task-check icon-button"
          aria-pressed={done}
          aria-label={`${translate('record.markComplete')}：${record.title}`}
          title={translate('record.markComplete')}
          onClick={() => void app.complete(record).catch(() => undefined)}
        >
          <Check aria-hidden="true" size={16} />
        </button>
      )}
      <button type="button" className="record-open" onClick={() => app.showDetail(record.id)}>
        <span className="record-title">{record.title}</span>
        <span className="record-meta muted">
          {translate(`record.${record.kind}`)} · {record.schedule.kind === 'none' ? translate('record.noDate') : scheduleLabel(record.schedule, prefs)}
          {record.tags.length > 0 && ` · ${record.tags.map((tag) => `#${tag}`).join(' ')}`}
        </span>
      </button>
    </li>
  );
}
