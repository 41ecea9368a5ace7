// Opens the application frame over a controller whose host reports a chosen notification
// permission (granted once asked), and reads what a workspace stores, for the settings flows.
import { createRoot } from 'react-dom/client';
import styles from '../src/styles/app.css?inline';
import calendarStyles from '../src/styles/calendars.css?inline';
import screenStyles from '../src/app/screens/screens.css?inline';
import settingsStyles from '../src/styles/settings.css?inline';
import backupStyles from '../src/styles/backup.css?inline';
import { browserCapabilities } from '../src/app/bridge';
import { AppController, type ReminderClient } from '../src/app/controller/appController';
import { AppShell } from '../src/app/frame/AppShell';
import { browserReminderStatus, type ReminderStatus } from '../src/reminders/reminderStatus';

/** The frame on the given platform with a reminder host whose permission starts as given. */
export async function mountWithPermission(permission: string, platform = 'linux'): Promise<void> {
  const style = document.createElement('style');
  style.textContent = [styles, calendarStyles, screenStyles, settingsStyles, backupStyles].join('\n');
  document.head.append(style);
  document.documentElement.lang = 'zh-CN';
  let current = permission;
  const status = (): ReminderStatus => ({ ...browserReminderStatus, permission: current, timing: 'exact', background: 'appRunning', pendingIds: ['a', 'b'] });
  const reminders: ReminderClient = {
    schedule: async () => ({ status: status(), overflow: false }),
    requestPermission: async () => {
      current = 'granted';
    },
    clear: async () => undefined,
    loadWatcher: async () => ({ watchNativeReminders: async () => ({ drain: async () => undefined, dispose: () => undefined }), activationMatches: async () => false }),
  };
  const app = new AppController({ reminders, capabilities: async () => ({ ...browserCapabilities, platform }) });
  await app.start();
  if (app.getSnapshot().accountEntry !== null) await app.useGuest();
  const root = document.createElement('div');
  document.body.append(root);
  createRoot(root).render(<AppShell controller={app} />);
}

/** The open workspace's stored "preferences" namespace, read by a controller of its own. */
export async function storedPreferences(): Promise<unknown> {
  const app = new AppController();
  await app.start();
  const settings = app.getSnapshot().snapshot?.settings as { preferences?: unknown } | undefined;
  return settings?.preferences ?? null;
}
