// The settings card for the workspace's theme, density and text size.
import { useState, type ReactNode } from 'react';
import { Monitor, Moon, Sun } from 'lucide-react';
import { errorMessage, translate } from '../../messages';
import type { AppController } from '../controller/appController';
import { appearanceBaseline } from '../controller/localChanges';
import { useApp } from '../controller/useApp';
import { fontScales, readAppearance, type Appearance } from './appearance';

const themes: readonly { value: Appearance['theme']; icon: ReactNode }[] = [
  { value: 'system', icon: <Monitor aria-hidden="true" size={18} /> },
  { value: 'light', icon: <Sun aria-hidden="true" size={18} /> },
  { value: 'dark', icon: <Moon aria-hidden="true" size={18} /> },
];

export function AppearanceCard({ controller }: { controller?: AppController }) {
  const { state, app } = useApp(controller);
  const settings = state.snapshot?.settings ?? null;
  const appearance = readAppearance(settings);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const disabled = saving || state.busy;

  const change = async (patch: Partial<Appearance>) => {
    setSaving(true);
    setError(null);
    try {
      // Checked against what this card shows: a change made meanwhile elsewhere is not overwritten.
      await app.saveAppearance({ ...appearance, ...patch }, appearanceBaseline(settings));
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="settings-card appearance-settings" aria-labelledby="appearance-title">
      <h2 id="appearance-title">{translate('experienceAppearance.title')}</h2>
      <p className="help">{translate('experienceAppearance.hint')}</p>
      <fieldset className="appearance-choices" disabled={disabled}>
        <legend>{translate('experienceAppearance.theme')}</legend>
        {themes.map(({ value, icon }) => (
          <label key={value} className={appearance.theme === value ? 'appearance-choice active' : 'appearance-choice'}>
            <input type="radio" name="appearance-theme" value={value} checked={appearance.theme === value} onChange={() => void change({ theme: value })} />
            {icon}
            <span>{translate(`experienceAppearance.${value}`)}</span>
          </label>
        ))}
      </fieldset>
      <details className="advanced">
        <summary>{translate('experienceAppearance.reading')}</summary>
        <div className="field-grid">
          <label className="field">
            <span>{translate('experienceAppearance.density')}</span>
            <select value={appearance.density} disabled={disabled} onChange={(event) => void change({ density: event.target.value === 'compact' ? 'compact' : 'comfortable' })}>
              <option value="comfortable">{translate('experienceAppearance.comfortable')}</option>
              <option value="compact">{translate('experienceAppearance.compact')}</option>
            </select>
          </label>
          <label className="field">
            <span>{translate('experienceAppearance.fontScale')}</span>
            <select
              value={String(appearance.fontScale)}
              disabled={disabled}
              onChange={(event) => void change({ fontScale: fontScales.find((scale) => String(scale) === event.target.value) ?? 1 })}
            >
              {fontScales.map((scale) => (
                <option key={scale} value={String(scale)}>
                  {translate('experienceAppearance.scale', { percent: scale * 100 })}
                </option>
              ))}
            </select>
          </label>
        </div>
        <p className="help">{translate('experienceAppearance.densityHint')}</p>
      </details>
      {error !== null && (
        <p className="error-banner" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
