// The settings screen: general preferences, account and backup in three tabs, sharing one
// busy flag and one error banner. It holds only form state; every change is a controller operation.
import '../screens.css';
import '../../../styles/settings.css';
import { useState, type ReactNode } from 'react';
import { translate } from '../../../messages';
import { StorageError } from '../../../store';
import { BackupCards } from '../transfer/BackupCards';
import { UpdateCard } from '../../../updates';
import { useScreenTask } from '../transfer/screenTask';
import { AppearanceCard } from '../../appearance/AppearanceCard';
import { useScreenApp } from '../screenApp';
import { useLayerStores } from '../layers/useLayerStores';
import { NotificationsCard } from './NotificationsCard';
import { PreferencesForm } from './PreferencesForm';
import { SettingsTabs } from './SettingsTabs';
import { initialSettingsTab, settingsTabs, showsUpdateCard, type SettingsTab } from './settingsForm';
import { SignedOutAccountCard } from './SignedOutAccountCard';
import { usePreferencesForm } from './usePreferencesForm';
import { WidgetSettingsCard } from '../../../widget/WidgetSettingsCard';

function TabPanel({ tab, current, children }: { tab: SettingsTab; current: SettingsTab; children: ReactNode }) {
  return (
    <div className="settings-panel" role="tabpanel" id={`settings-${tab}`} aria-labelledby={`tab-${tab}`} hidden={tab !== current}>
      {children}
    </div>
  );
}

export function SettingsPage() {
  useLayerStores();
  const { state, app } = useScreenApp();
  const [tab, setTab] = useState<SettingsTab>(initialSettingsTab);
  const [stale, setStale] = useState(false);
  const task = useScreenTask();
  const form = usePreferencesForm(app);
  const disabled = task.busy || state.busy;

  const select = (next: SettingsTab, focus: boolean) => {
    setTab(next);
    task.clearError();
    setStale(false);
    if (focus) app.environment.nextFrame(() => document.getElementById(`tab-${next}`)?.focus());
  };
  const run = (action: () => Promise<void>) => {
    setStale(false);
    void task.run(async () => {
      try {
        await action();
      } catch (failure) {
        // A change made elsewhere since the form copied the preferences: offer to reload them.
        setStale(failure instanceof StorageError && failure.code === 'CAS_CONFLICT');
        throw failure;
      }
    });
  };
  const savePreferences = () =>
    run(async () => {
      await app.savePreferences(form.prefs, form.baseline);
      form.saved();
    });
  const reloadForm = () => {
    form.reload();
    setStale(false);
    task.clearError();
  };

  return (
    <div className="page settings-page">
      <header className="page-heading">
        <h1>{translate('settingsPage.title')}</h1>
        <p className="muted">{translate('settingsPage.hint')}</p>
      </header>
      <SettingsTabs current={tab} onSelect={select} />
      {task.error !== null && (
        <div className="error-banner" role="alert">
          <span>{task.error}</span>
          {stale && (
            <button type="button" className="link-button" onClick={reloadForm}>
              {translate('app.reload')}
            </button>
          )}
        </div>
      )}
      {settingsTabs.map((name) => (
        <TabPanel key={name} tab={name} current={tab}>
          {name === 'general' ? (
            <>
              {showsUpdateCard(state.capabilities.platform) && <UpdateCard />}
              <AppearanceCard controller={app} />
              <PreferencesForm form={form} disabled={disabled} onSave={savePreferences} />
              <NotificationsCard disabled={disabled} onAllow={() => run(() => app.enableNotifications())} />
              <WidgetSettingsCard platform={state.capabilities.platform} app={app} />
            </>
          ) : name === 'accounts' ? (
            <SignedOutAccountCard disabled={disabled} onUseGuest={() => run(() => app.useGuest())} />
          ) : (
            <BackupCards controller={app} task={task} onRestored={form.adopt} />
          )}
        </TabPanel>
      ))}
    </div>
  );
}
