// The preferences the page works with. A stored calendar display that cannot be read does not
// make the workspace unusable: the default display stands in until preferences are next saved.
import { isJsonObject, type JsonObject } from '../../record/objectKeys';
import { readPreferences, type Preferences } from '../../store';

export interface EffectivePreferences {
  readonly prefs: Preferences;
  /** The stored calendar display was refused and the default display is used instead. */
  readonly displayReplaced: boolean;
}

function withoutDisplay(settings: JsonObject): JsonObject {
  const nested = settings.preferences;
  if (Object.hasOwn(settings, 'preferences') && isJsonObject(nested)) {
    const { calendarDisplay: _display, ...rest } = nested;
    return { ...settings, preferences: rest };
  }
  const { calendarDisplay: _display, ...rest } = settings;
  return rest;
}

export function effectivePreferences(settings: unknown): EffectivePreferences {
  try {
    return { prefs: readPreferences(settings), displayReplaced: false };
  } catch (error) {
    if (!isJsonObject(settings)) throw error;
    return { prefs: readPreferences(withoutDisplay(settings)), displayReplaced: true };
  }
}
