// What the settings page's notifications card says about the reminder status: the hint, the
// notice title, the lines below it, and whether to offer asking for permission.
import type { ReminderStatus } from './reminderStatus';

export interface NotificationCardLine {
  readonly key: string;
  readonly count?: number;
}

export interface NotificationCard {
  readonly hintKey: string;
  readonly titleKey: string;
  readonly lines: readonly NotificationCardLine[];
  /** Permission can still be asked for ("prompt"). */
  readonly canAsk: boolean;
}

function titleKey(permission: string, linux: boolean): string {
  if (permission === 'unavailable') return linux ? 'settingsPage.linuxNotificationUnavailable' : 'settingsPage.notificationUnavailable';
  if (permission === 'granted') return linux ? 'settingsPage.linuxNotificationAvailable' : 'settingsPage.notificationGranted';
  if (permission === 'denied') return 'settingsPage.notificationDenied';
  return 'settingsPage.notificationPrompt';
}

/** The card's message keys for the last status and plan, on the capability report's platform. */
export function notificationCard(status: ReminderStatus, overflow: boolean, platform: string): NotificationCard {
  const linux = platform === 'linux';
  const lines: NotificationCardLine[] = [];
  if (status.timing !== 'unavailable') {
    lines.push({
      key:
        status.background === 'appRunning'
          ? 'settingsPage.linuxNotificationTiming'
          : status.timing === 'exact'
            ? 'settingsPage.notificationExact'
            : 'settingsPage.notificationInexact',
    });
  }
  if (status.background === 'scheduled' || status.background === 'appRunning') {
    lines.push({ key: 'settingsPage.notificationCount_other', count: status.pendingIds.length });
  }
  if (status.missedCount > 0) lines.push({ key: 'settingsPage.notificationMissed_other', count: status.missedCount });
  if (overflow) lines.push({ key: 'settingsPage.notificationOverflow' });
  return {
    hintKey: linux ? 'settingsPage.linuxNotificationHint' : 'settingsPage.notificationHint',
    titleKey: titleKey(status.permission, linux),
    lines,
    canAsk: status.permission === 'prompt',
  };
}
