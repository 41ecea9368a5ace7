// The preferences form's copy: the preferences as the screen took them, the user's edits, and
// the stored value they were copied from (the baseline a save is checked against).
import { useCallback, useState } from 'react';
import type { Preferences } from '../../../store';
import type { AppController } from '../../controller/appController';
import { preferencesBaseline } from '../../controller/localChanges';

export interface PreferencesForm {
  /** The edited preferences. */
  prefs: Preferences;
  /** The stored "preferences" namespace when the form copied it. */
  baseline: unknown;
  change: (patch: Partial<Preferences>) => void;
  /** Takes the controller's current preferences and stored value, dropping the edits. */
  reload: () => void;
  /** Keeps the edits and makes the stored value the baseline (after this form's own save). */
  saved: () => void;
  /** Shows `prefs`, just written by another action of the screen, as the form's preferences. */
  adopt: (prefs: Preferences) => void;
}

function storedBaseline(app: AppController): unknown {
  return preferencesBaseline(app.getSnapshot().snapshot?.settings ?? null);
}

function copyOf(app: AppController): { prefs: Preferences; baseline: unknown } {
  return { prefs: structuredClone(app.getSnapshot().prefs), baseline: storedBaseline(app) };
}

/** The form's state, copied once when the screen mounts; later changes elsewhere do not reach it. */
export function usePreferencesForm(app: AppController): PreferencesForm {
  const [form, setForm] = useState(() => copyOf(app));
  const change = useCallback((patch: Partial<Preferences>) => setForm((old) => ({ ...old, prefs: { ...old.prefs, ...patch } })), []);
  const reload = useCallback(() => setForm(copyOf(app)), [app]);
  const saved = useCallback(() => setForm((old) => ({ ...old, baseline: storedBaseline(app) })), [app]);
  const adopt = useCallback((prefs: Preferences) => setForm({ prefs: structuredClone(prefs), baseline: storedBaseline(app) }), [app]);
  return { ...form, change, reload, saved, adopt };
}
