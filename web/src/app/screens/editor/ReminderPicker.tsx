// The reminder choices of the editor: up to five offsets before the start, or none.
import { useId, useState } from 'react';
import { translate } from '../../../messages';
import {
  addReminder,
  MAX_REMINDER_CHOICES,
  MAX_REMINDER_OFFSET,
  parseReminderSelection,
  reminderChoices,
  reminderOffsetLabel,
  toggleReminder,
} from './reminderSelection';

export interface ReminderPickerProps {
  value: string;
  onChange: (value: string) => void;
  label?: string;
  disabled?: boolean;
}

function selectedOf(value: string): number[] {
  if (value === 'custom') return [];
  try {
    return parseReminderSelection(value);
  } catch {
    return [];
  }
}

export function ReminderPicker({ value, onChange, label = translate('editor.reminder'), disabled = false }: ReminderPickerProps) {
  const [customOpen, setCustomOpen] = useState(false);
  const [custom, setCustom] = useState('30');
  const [invalid, setInvalid] = useState(false);
  const inputId = useId();
  const selected = selectedOf(value);
  const full = selected.length >= MAX_REMINDER_CHOICES;
  const change = (next: string) => {
    setInvalid(false);
    onChange(next);
  };
  return (
    <fieldset className="reminder-picker" disabled={disabled}>
      <legend>
        {label} <small className="muted">{translate('editor.multipleReminders')}</small>
      </legend>
      {value === 'custom' && <p className="muted">{translate('editor.preservedReminders')}</p>}
      <div className="reminder-choices">
        {reminderChoices(selected).map((minutes) => {
          const on = selected.includes(minutes);
          return (
            <label key={minutes} className={on ? 'reminder-choice selected' : 'reminder-choice'}>
              <input type="checkbox" checked={on} disabled={!on && full} onChange={() => change(toggleReminder(value, minutes))} />
              {reminderOffsetLabel(minutes)}
            </label>
          );
        })}
      </div>
      <div className="reminder-actions">
        <button type="button" className="chip" aria-pressed={value === 'none'} onClick={() => change('none')}>
          {translate('editor.noReminder')}
        </button>
        <button type="button" className="chip" aria-expanded={customOpen} onClick={() => setCustomOpen((open) => !open)}>
          {translate('editor.otherReminderTime')}
        </button>
      </div>
      {customOpen && (
        <div className="reminder-custom">
          <label htmlFor={inputId}>{translate('editor.customReminderMinutes')}</label>
          <input
            id={inputId}
            type="number"
            min={0}
            max={MAX_REMINDER_OFFSET}
            value={custom}
            onChange={(event) => {
              setCustom(event.target.value);
              setInvalid(false);
            }}
          />
          <button
            type="button"
            onClick={() => {
              const next = addReminder(value, custom);
              if (next === null) setInvalid(true);
              else change(next);
            }}
          >
            {translate('editor.addReminder')}
          </button>
        </div>
      )}
      {invalid && (
        <p className="error-text" role="alert">
          {translate('editor.reminderSelectionInvalid')}
        </p>
      )}
    </fieldset>
  );
}
