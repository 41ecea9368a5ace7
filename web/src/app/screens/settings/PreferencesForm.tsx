// The general tab's preferences card: zone, format locale, week start, hour cycle, the defaults
// of new events and the calendar layers, saved together against the form's copy.
import { useId, type FormEvent } from 'react';
import { translate } from '../../../messages';
import type { PreferencesForm as Form } from './usePreferencesForm';
import { LayerSources } from '../layers/LayerSources';
import { LayerSwitches } from '../layers/LayerSwitches';
import { ReminderPicker } from '../editor/ReminderPicker';
import { defaultReminderSelection, durationOptions, formatLocaleOptions, hourCycleFrom, weekStartFrom, withDefaultReminders } from './settingsForm';

export interface PreferencesFormProps {
  form: Form;
  /** Saving or the controller busy: the save button waits. */
  disabled: boolean;
  onSave: () => void;
}

export function PreferencesForm({ form, disabled, onSave }: PreferencesFormProps) {
  const id = useId();
  const { prefs, change } = form;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSave();
  };
  return (
    <section className="settings-card preferences-settings" aria-labelledby={`${id}-title`}>
      <h2 id={`${id}-title`}>{translate('settingsPage.general')}</h2>
      <form className="preferences-form" onSubmit={submit}>
        <div className="language-line">
          <span className="field-label">{translate('settings.language')}</span>
          <strong>{translate('settingsPage.uiLanguage')}</strong>
          <p className="help">{translate('settingsPage.languageHint')}</p>
        </div>
        <div className="field-grid">
          <label className="field">
            <span>{translate('settingsPage.timeZone')}</span>
            <input
              type="text"
              required
              list="time-zones"
              autoComplete="off"
              spellCheck={false}
              value={prefs.timeZone}
              onChange={(event) => change({ timeZone: event.target.value })}
            />
          </label>
          <label className="field">
            <span>{translate('settingsPage.formatLocale')}</span>
            <select value={prefs.formatLocale} onChange={(event) => change({ formatLocale: event.target.value })}>
              {formatLocaleOptions(prefs.formatLocale).map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
          <label className="field">
            <span>{translate('settingsPage.weekStart')}</span>
            <select value={String(prefs.weekStartsOn)} onChange={(event) => change({ weekStartsOn: weekStartFrom(event.target.value) })}>
              <option value="1">{translate('settingsPage.monday')}</option>
              <option value="0">{translate('settingsPage.sunday')}</option>
            </select>
          </label>
          <label className="field">
            <span>{translate('settingsPage.hourCycle')}</span>
            <select value={prefs.hourCycle} onChange={(event) => change({ hourCycle: hourCycleFrom(event.target.value) })}>
              <option value="h23">{translate('settingsPage.h23')}</option>
              <option value="h12">{translate('settingsPage.h12')}</option>
            </select>
          </label>
          <label className="field">
            <span>{translate('entryDefaults.duration')}</span>
            <select value={String(prefs.defaultDurationMinutes)} onChange={(event) => change({ defaultDurationMinutes: Number(event.target.value) })}>
              {durationOptions(prefs.defaultDurationMinutes).map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
        </div>
        <ReminderPicker
          label={translate('entryDefaults.reminder')}
          value={defaultReminderSelection(prefs)}
          onChange={(selection) => change(withDefaultReminders(prefs, selection))}
        />
        <LayerSwitches value={prefs.calendarDisplay} onChange={(calendarDisplay) => change({ calendarDisplay })} />
        <details className="advanced layer-sources-details">
          <summary>{translate('calendarLayers.sourcesTitle')}</summary>
          <LayerSources selectedIds={prefs.calendarDisplay.schoolCalendarIds ?? []} />
        </details>
        <div className="form-actions">
          <button type="submit" className="primary" disabled={disabled}>
            {translate('common.save')}
          </button>
        </div>
      </form>
    </section>
  );
}
