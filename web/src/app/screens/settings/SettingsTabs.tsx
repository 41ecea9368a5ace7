// The settings screen's tab list: one focusable tab at a time, moved by the arrow keys, Home and End.
import type { KeyboardEvent } from 'react';
import { translate } from '../../../messages';
import { settingsTabs, tabAfterKey, type SettingsTab } from './settingsForm';

export interface SettingsTabsProps {
  current: SettingsTab;
  /** Selects a tab; `focus` asks for its button to take the focus at the next frame. */
  onSelect: (tab: SettingsTab, focus: boolean) => void;
}

export function SettingsTabs({ current, onSelect }: SettingsTabsProps) {
  const onKeyDown = (event: KeyboardEvent) => {
    const next = tabAfterKey(current, event.key);
    if (next === null) return;
    event.preventDefault();
    onSelect(next, true);
  };
  return (
    <div className="settings-tabs" role="tablist" aria-label={translate('settingsPage.title')} onKeyDown={onKeyDown}>
      {settingsTabs.map((tab) => (
        <button
          key={tab}
          type="button"
          role="tab"
          id={`tab-${tab}`}
          aria-controls={`settings-${tab}`}
          aria-selected={tab === current}
          tabIndex={tab === current ? 0 : -1}
          className={tab === current ? 'settings-tab active' : 'settings-tab'}
          onClick={() => onSelect(tab, false)}
        >
          {translate(`settingsPage.${tab}`)}
        </button>
      ))}
    </div>
  );
}
