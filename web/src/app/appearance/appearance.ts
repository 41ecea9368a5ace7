// The workspace's appearance (theme, density, text size): read from its settings and applied
// to the document root, whose attributes and font-scale variable the stylesheet reads.
import { isJsonObject } from '../../record/objectKeys';
import type { Appearance } from '../controller/localChanges';

export type { Appearance };

export const fontScales: readonly Appearance['fontScale'][] = [1, 1.25, 1.5, 2];

export const defaultAppearance: Appearance = Object.freeze({ theme: 'system', density: 'comfortable', fontScale: 1 });

function readFontScale(value: unknown): Appearance['fontScale'] {
  if (typeof value === 'number') return fontScales.find((scale) => scale === value) ?? 1;
  if (typeof value === 'string') return fontScales.find((scale) => String(scale) === value) ?? 1;
  return 1;
}

/** The appearance stored in the settings' view namespace; anything unreadable falls back member by member. */
export function readAppearance(settings: unknown): Appearance {
  const stored = isJsonObject(settings) && isJsonObject(settings.experienceView) ? settings.experienceView : {};
  return {
    theme: stored.theme === 'light' || stored.theme === 'dark' ? stored.theme : 'system',
    density: stored.density === 'compact' ? 'compact' : 'comfortable',
    fontScale: readFontScale(stored.fontScale),
  };
}

/** The part of the root element the appearance writes. */
export interface AppearanceRoot {
  setAttribute(name: string, value: string): void;
  readonly style: { setProperty(name: string, value: string): void };
}

/** Sets the root's theme, density, large-text attributes and font scale; "system" follows `darkPreferred`. */
export function applyAppearance(appearance: Appearance, darkPreferred: boolean, root: AppearanceRoot = document.documentElement): void {
  const theme = appearance.theme === 'system' ? (darkPreferred ? 'dark' : 'light') : appearance.theme;
  root.setAttribute('data-theme', theme);
  root.setAttribute('data-density', appearance.density);
  root.setAttribute('data-large-text', appearance.fontScale >= 1.5 ? 'true' : 'false');
  root.style.setProperty('--font-scale', String(appearance.fontScale));
}
