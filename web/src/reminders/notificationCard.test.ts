import { describe, expect, it } from 'vitest';
import { translate } from '../messages';
import { notificationCard } from './notificationCard';
import { browserReminderStatus } from './reminderStatus';

const registered = {
  ...browserReminderStatus, activeWorkspaceId: 'guest', permission: 'granted', timing: 'inexact', background: 'scheduled',
  pendingIds: ['a', 'b'], missedCount: 1, revision: 3,
};

describe('notificationCard', () => {
  it('shows an unregistered host as unavailable with no lines', () => {
    expect(notificationCard(browserReminderStatus, false, 'windows')).toEqual({
      hintKey: 'settingsPage.notificationHint', titleKey: 'settingsPage.notificationUnavailable', lines: [], canAsk: false,
    });
    expect(notificationCard(browserReminderStatus, false, 'linux').titleKey).toBe('settingsPage.linuxNotificationUnavailable');
  });

  it('shows a registered host as granted with timing, count, missed and overflow lines in order', () => {
    expect(notificationCard(registered, true, 'windows')).toEqual({
      hintKey: 'settingsPage.notificationHint',
      titleKey: 'settingsPage.notificationGranted',
      lines: [
        { key: 'settingsPage.notificationInexact' },
        { key: 'settingsPage.notificationCount_other', count: 2 },
        { key: 'settingsPage.notificationMissed_other', count: 1 },
        { key: 'settingsPage.notificationOverflow' },
      ],
      canAsk: false,
    });
  });

  it('covers the other permissions, timings and delivery modes', () => {
    const cases: [Partial<typeof registered>, string, string, string[], boolean][] = [
      [{ permission: 'denied' }, 'windows', 'settingsPage.notificationDenied', ['settingsPage.notificationInexact'], false],
      [{ permission: 'prompt', timing: 'exact' }, 'android', 'settingsPage.notificationPrompt', ['settingsPage.notificationExact'], true],
      [{ background: 'appRunning' }, 'linux', 'settingsPage.linuxNotificationAvailable', ['settingsPage.linuxNotificationTiming'], false],
    ];
    for (const [status, platform, title, firstLines, canAsk] of cases) {
      const card = notificationCard({ ...registered, missedCount: 0, ...status }, false, platform);
      expect([card.titleKey, card.lines.map((line) => line.key).slice(0, firstLines.length), card.canAsk]).toEqual([title, firstLines, canAsk]);
    }
  });

  it('names only keys the catalogue holds', () => {
    const card = notificationCard(registered, true, 'linux');
    for (const key of [card.hintKey, card.titleKey, ...card.lines.map((line) => line.key)]) {
      expect(translate(key, { count: 2 })).not.toBe(key);
    }
  });
});
