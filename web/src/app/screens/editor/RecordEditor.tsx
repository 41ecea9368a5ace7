// The record editor: one form for events, notes, tasks and milestones, autosaved as a draft.
import '../screens.css';
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { ChevronDown, Cloud, Lock, Save } from 'lucide-react';
import { translate } from '../../../messages';
import type { RecordKind } from '../../../record';
import type { AppController } from '../../controller/appController';
import type { EditorRequest } from '../../controller/appState';
import { recordKinds } from '../../controller/routes';
import type { EditorFields } from '../../continuity/drafts';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { isComposing } from './composition';
import { modesOfKind } from './editorFields';
import { QuickCapturePanel } from './QuickCapturePanel';
import { customRemindersLocalOnlyText, customRulesFitGoogle } from './reminderSelection';
import { ReminderPicker } from './ReminderPicker';
import { useRecordEditor, type RecordEditorState } from './useRecordEditor';

const modeLabels: Readonly<{ [K in EditorFields['mode']]: string }> = {
  none: 'editor.undated',
  date: 'editor.dateOnly',
  allDay: 'editor.allDay',
  timed: 'editor.timed',
};

function Field({ label, children, hint, required = false }: { label: string; children: (id: string) => ReactNode; hint?: string; required?: boolean }) {
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>
        {label}
        {required && <span aria-hidden="true"> *</span>}
      </label>
      {children(id)}
      {hint !== undefined && <small className="muted">{hint}</small>}
    </div>
  );
}

function ChoiceField({ editor, which }: { editor: RecordEditorState; which: 'start' | 'end' }) {
  if (editor.candidates(which).length !== 2) return null;
  const name = which === 'start' ? 'startChoice' : 'endChoice';
  return (
    <Field label={translate('editor.ambiguous')}>
      {(id) => (
        <select id={id} value={editor.draft[name]} onChange={(event) => editor.update(name, event.target.value as EditorFields['startChoice'])}>
          <option value="reject">{translate('editor.chooseOccurrence')}</option>
          <option value="earlier">{translate('editor.earlier')}</option>
          <option value="later">{translate('editor.later')}</option>
        </select>
      )}
    </Field>
  );
}

/** Whether the advanced section starts open for the edited record. */
function advancedAtStart(editor: RecordEditorState): boolean {
  const base = editor.base;
  if (base === null) return false;
  const otherZone = base.schedule.kind === 'timed' && base.schedule.timeZone !== editor.defaultTimeZone;
  return base.tags.length > 0 || base.recurrence !== null || base.reminderMinutes !== null || otherZone;
}

export function RecordEditor({ request, controller }: { request: EditorRequest; controller: AppController }) {
  const editor = useRecordEditor(controller, request);
  const { draft, update } = editor;
  const [composing, setComposing] = useState(false);
  const [advancedOpen] = useState(() => advancedAtStart(editor));
  const titleRef = useRef<HTMLInputElement>(null);
  useEffect(() => titleRef.current?.focus(), []);

  const blockedSave = editor.saving || editor.restoreConflict || editor.capturePending;
  const blockedKeep = editor.saving || editor.capturePending;
  const googleAllowed = draft.kind !== 'note' && draft.google;
  const channelOffered = googleAllowed && (draft.reminder !== 'custom' || customRulesFitGoogle(editor.base, draft.mode));
  const localOnlyReason = googleAllowed && draft.reminder === 'custom' ? customRemindersLocalOnlyText(editor.base, draft.mode) : null;
  const channel = channelOffered ? draft.reminderChannel : 'local';
  const googleDateWarning = draft.mode !== 'timed' && channel === 'google' && ((draft.reminder !== 'custom' && draft.reminder.includes(',')) || editor.base?.schemaVersion === 2);
  const compositionProps = { onCompositionStart: () => setComposing(true), onCompositionEnd: () => setComposing(false) };
  const text = (name: 'title' | 'location' | 'body' | 'tags' | 'links') => ({
    value: draft[name],
    onChange: (event: { target: { value: string } }) => update(name, event.target.value),
    ...compositionProps,
  });

  return (
    <ModalDialog title={translate(request.record === null ? 'editor.new' : 'editor.edit')} onClose={editor.close} className="editor-dialog" wide>
      <form
        className="editor-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!editor.saving && !composing && !blockedSave) void editor.save();
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && isComposing(event, composing)) event.preventDefault();
        }}
      >
        <div className="dialog-body editor-body" inert={editor.saving}>
          {request.record === null && request.restoredDraft === undefined && (
            <QuickCapturePanel timeZone={editor.defaultTimeZone} onApply={editor.applyCapture} onPending={editor.setCapturePending} />
          )}
          {editor.capturePending && <p className="help-text">{translate('capture.pending')}</p>}
          <p className="draft-status muted" role="status" data-status={editor.draftStatus}>
            {translate(`continuity.draft_${editor.draftStatus}`)}
            {editor.draftStatus === 'failed' && (
              <button type="button" className="link-button" onClick={editor.retryDraft}>
                {translate('common.retry')}
              </button>
            )}
          </p>
          {editor.restoreConflict && (
            <div className="warning-banner" role="alert">
              {translate('continuity.conflict')}
            </div>
          )}
          <div className="segmented type-picker" role="group" aria-label={translate('record.kind')}>
            {recordKinds.map((kind: RecordKind) => (
              <button key={kind} type="button" className={draft.kind === kind ? 'active' : ''} aria-pressed={draft.kind === kind} onClick={() => editor.changeKind(kind)}>
                {translate(`record.${kind}`)}
              </button>
            ))}
          </div>
          <Field label={translate('record.title')} required>
            {(id) => (
              <input
                id={id}
                ref={titleRef}
                name="title"
                required
                maxLength={400}
                placeholder={translate('editor.titlePlaceholder')}
                aria-invalid={editor.error !== null && draft.title.trim() === ''}
                {...text('title')}
              />
            )}
          </Field>
          <Field label={translate('editor.location')}>{(id) => <input id={id} name="location" {...text('location')} />}</Field>
          <Field label={translate('editor.dateMode')}>
            {(id) => (
              <select id={id} name="mode" value={draft.mode} onChange={(event) => update('mode', event.target.value as EditorFields['mode'])}>
                {modesOfKind[draft.kind].map((mode) => (
                  <option key={mode} value={mode}>
                    {translate(modeLabels[mode])}
                  </option>
                ))}
              </select>
            )}
          </Field>
          {(draft.mode === 'date' || draft.mode === 'allDay') && (
            <div className="field-row">
              <Field label={translate(draft.mode === 'allDay' ? 'editor.startDate' : 'editor.date')} required>
                {(id) => <input id={id} name="date" type="date" required value={draft.date} onChange={(event) => update('date', event.target.value)} />}
              </Field>
              {draft.mode === 'allDay' && (
                <Field label={translate('editor.endDate')} required>
                  {(id) => <input id={id} name="endDate" type="date" required min={draft.date} value={draft.endDate} onChange={(event) => update('endDate', event.target.value)} />}
                </Field>
              )}
            </div>
          )}
          {draft.mode === 'timed' && (
            <div className="field-row">
              <div>
                <Field label={translate('editor.startTime')} required>
                  {(id) => <input id={id} name="start" type="datetime-local" required value={draft.start} onChange={(event) => update('start', event.target.value)} />}
                </Field>
                <ChoiceField editor={editor} which="start" />
              </div>
              <div>
                <Field label={translate('editor.endTime')} required>
                  {(id) => <input id={id} name="end" type="datetime-local" required value={draft.end} onChange={(event) => update('end', event.target.value)} />}
                </Field>
                <ChoiceField editor={editor} which="end" />
              </div>
            </div>
          )}
          {draft.mode !== 'none' && (
            <div className="editor-reminder-fields">
              <ReminderPicker value={draft.reminder} onChange={(value) => update('reminder', value)} />
              <Field label={translate('editor.reminderChannel')} hint={localOnlyReason ?? undefined}>
                {(id) => (
                  <select id={id} name="reminderChannel" value={channel} onChange={(event) => update('reminderChannel', event.target.value as EditorFields['reminderChannel'])}>
                    <option value="local">{translate('editor.local')}</option>
                    {channelOffered && <option value="google">{translate('editor.google')}</option>}
                  </select>
                )}
              </Field>
              {googleDateWarning && <p className="warning-text">{translate('editor.googleDateReminders')}</p>}
              <p className="muted">{translate(draft.mode === 'timed' ? 'editor.localReminderHint' : 'editor.dateReminderHint')}</p>
            </div>
          )}
          <Field label={translate('record.body')}>
            {(id) => <textarea id={id} name="body" rows={draft.kind === 'note' ? 8 : 3} placeholder={translate('editor.bodyPlaceholder')} {...text('body')} />}
          </Field>
          <details className="advanced disclosure" open={advancedOpen}>
            <summary>
              {translate('editor.more')} <ChevronDown className="disclosure-chevron" aria-hidden="true" size={16} />
            </summary>
            {draft.mode === 'timed' && (
              <Field label={translate('editor.timeZone')} required>
                {(id) => <input id={id} name="timeZone" required list="time-zones" value={draft.timeZone} onChange={(event) => update('timeZone', event.target.value)} />}
              </Field>
            )}
            <Field label={translate('editor.tags')} hint={translate('editor.tagsHelp')}>
              {(id) => <input id={id} name="tags" {...text('tags')} />}
            </Field>
            <Field label={translate('editor.priority')}>
              {(id) => (
                <select id={id} name="priority" value={draft.priority} onChange={(event) => update('priority', event.target.value as EditorFields['priority'])}>
                  <option value="normal">{translate('editor.normal')}</option>
                  <option value="high">{translate('editor.high')}</option>
                </select>
              )}
            </Field>
            <Field label={translate('editor.links')} hint={translate('editor.linksHelp')}>
              {(id) => <textarea id={id} name="links" rows={2} {...text('links')} />}
            </Field>
            {editor.scope !== 'one' && (draft.mode === 'timed' || draft.mode === 'allDay') && <RecurrenceFields editor={editor} />}
          </details>
          {draft.kind !== 'note' && draft.mode !== 'none' && (
            <div className="google-options">
              <label className="check-line">
                <input type="checkbox" name="google" checked={draft.google} onChange={(event) => update('google', event.target.checked)} />
                <Cloud aria-hidden="true" size={16} /> {translate('editor.googleIntent')}
              </label>
              <p className="muted">{translate('editor.googleHint')}</p>
              {draft.google && (
                <div className="privacy-options">
                  <label className="check-line">
                    <input type="checkbox" checked={draft.includeBody} onChange={(event) => update('includeBody', event.target.checked)} />
                    {translate('editor.includeBody')}
                  </label>
                  <label className="check-line">
                    <input type="checkbox" checked={draft.includeLocation} onChange={(event) => update('includeLocation', event.target.checked)} />
                    {translate('editor.includeLocation')}
                  </label>
                </div>
              )}
              <p className="muted small">
                <Lock aria-hidden="true" size={14} /> {translate('continuity.localOnly')}
              </p>
            </div>
          )}
          {editor.error !== null && (
            <div className="error-banner" role="alert">
              <span>{editor.code === 'VERSION_CONFLICT' ? translate('editor.olderDraft') : editor.error}</span>
              {editor.code === 'VERSION_CONFLICT' && !editor.restoreConflict && (
                <button type="button" className="link-button" disabled={blockedKeep} onClick={() => void editor.save(true)}>
                  {translate('editor.saveCopy')}
                </button>
              )}
            </div>
          )}
        </div>
        <div className="dialog-actions wrap">
          {editor.restoreConflict && (
            <button type="button" disabled={blockedKeep} onClick={() => void editor.save(true)}>
              {translate('editor.saveCopy')}
            </button>
          )}
          <button type="button" disabled={blockedKeep} onClick={() => void editor.keepDraft()}>
            {translate('continuity.keepDraft')}
          </button>
          <button type="button" disabled={editor.saving} onClick={editor.close}>
            {translate('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={blockedSave}>
            <Save aria-hidden="true" size={18} />
            {translate(editor.saving ? 'editor.savePending' : 'common.save')}
          </button>
        </div>
      </form>
      {editor.confirmLeave && <LeaveConfirmation editor={editor} blockedSave={blockedSave} />}
    </ModalDialog>
  );
}

function RecurrenceFields({ editor }: { editor: RecordEditorState }) {
  const { draft, update } = editor;
  return (
    <div className="recurrence-fields">
      <Field label={translate('editor.recurrence')}>
        {(id) => (
          <select id={id} name="frequency" value={draft.frequency} onChange={(event) => update('frequency', event.target.value as EditorFields['frequency'])}>
            <option value="none">{translate('editor.never')}</option>
            <option value="daily">{translate('editor.daily')}</option>
            <option value="weekly">{translate('editor.weekly')}</option>
            <option value="monthly">{translate('editor.monthly')}</option>
          </select>
        )}
      </Field>
      {draft.frequency !== 'none' && (
        <>
          <Field label={translate('editor.interval')}>
            {(id) => <input id={id} name="interval" type="number" min={1} max={30} value={draft.interval} onChange={(event) => update('interval', Math.max(0, Math.trunc(Number(event.target.value) || 0)))} />}
          </Field>
          <Field label={translate('editor.repeatEnd')}>
            {(id) => (
              <select id={id} name="endRule" value={draft.endRule} onChange={(event) => update('endRule', event.target.value as EditorFields['endRule'])}>
                <option value="forever">{translate('editor.forever')}</option>
                <option value="count">{translate('editor.count')}</option>
                <option value="until">{translate('editor.until')}</option>
              </select>
            )}
          </Field>
          {draft.endRule === 'count' && (
            <Field label={translate('editor.count')}>
              {(id) => <input id={id} name="count" type="number" min={1} max={365} value={draft.count} onChange={(event) => update('count', Math.max(0, Math.trunc(Number(event.target.value) || 0)))} />}
            </Field>
          )}
          {draft.endRule === 'until' && (
            <Field label={translate('editor.until')}>
              {(id) => <input id={id} name="until" type="date" value={draft.until} onChange={(event) => update('until', event.target.value)} />}
            </Field>
          )}
          <p className="muted">{translate('editor.recurrenceHint')}</p>
        </>
      )}
    </div>
  );
}

function LeaveConfirmation({ editor, blockedSave }: { editor: RecordEditorState; blockedSave: boolean }) {
  return (
    <ModalDialog title={translate('editor.unsavedTitle')} onClose={editor.cancelLeave}>
      <div className="dialog-body">
        <p>{translate('editor.unsavedBody')}</p>
      </div>
      <div className="dialog-actions wrap">
        <button type="button" onClick={editor.cancelLeave}>
          {translate('editor.keepEditing')}
        </button>
        <button type="button" className="danger" onClick={() => void editor.discard()}>
          {translate('editor.discard')}
        </button>
        <button type="button" disabled={editor.capturePending} onClick={() => void editor.keepDraft()}>
          {translate('continuity.keepDraft')}
        </button>
        <button type="button" className="primary" disabled={blockedSave} onClick={() => void editor.save()}>
          {translate('common.save')}
        </button>
      </div>
    </ModalDialog>
  );
}
