// The reminder status the host reports, and the small helpers every reminder caller shares.

export interface ReminderStatus {
  readonly revision: number;
  readonly activeWorkspaceId: string | null;
  /** "unavailable", "granted", "denied" or "prompt". */
  readonly permission: string;
  /** "unavailable", "exact" or another timing the platform reports. */
  readonly timing: string;
  /** "unavailable", "scheduled", "appRunning" or another mode the platform reports. */
  readonly background: string;
  readonly pendingIds: readonly string[];
  readonly missedCount: number;
}

export const browserReminderStatus: ReminderStatus = Object.freeze({
  revision: 0,
  activeWorkspaceId: null,
  permission: 'unavailable',
  timing: 'unavailable',
  background: 'unavailable',
  pendingIds: Object.freeze([]) as readonly string[],
  missedCount: 0,
});

const nativePlatforms = ['windows', 'android', 'linux', 'macos', 'ios'];

export function isNativePlatform(platform: unknown): boolean {
  return typeof platform === 'string' && nativePlatforms.includes(platform);
}

