// Support of the controller tests: a browser stand-in whose events, timers and broadcast
// channels the test drives by hand, and controllers over fake IndexedDB databases.
import { pageDriver, freshDatabaseName } from '../../store/repository/testRepository';
import type { KeyValueStorage } from '../../account/accountRegistry';
import { AppController, type AppControllerOptions, type ReminderClient } from './appController';
import type { AppEnvironment, ChangeChannel } from './environment';
import { browserReminderStatus } from '../../reminders/reminderStatus';
import type { CachingWorkspaceDriver } from '../../store';

type EventName = Parameters<AppEnvironment['listen']>[0];

/** Broadcast channels of several test pages: a message reaches every other channel of its name. */
export class ChannelHub {
  private readonly channels: { name: string; listeners: ((data: unknown) => void)[] }[] = [];

  open(name: string): ChangeChannel {
    const entry = { name, listeners: [] as ((data: unknown) => void)[] };
    this.channels.push(entry);
    return {
      postMessage: (message) => {
        const data = structuredClone(message);
        for (const other of this.channels) {
          if (other !== entry && other.name === name) for (const listener of other.listeners) queueMicrotask(() => listener(data));
        }
      },
      onMessage: (listener) => entry.listeners.push(listener),
    };
  }
}

export class MemoryStorage implements KeyValueStorage {
  readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
}

export class TestEnvironment implements AppEnvironment {
  location = '';
  isOnline = true;
  isVisible = true;
  clock = Date.UTC(2026, 4, 1, 8);
  readonly listeners = new Map<EventName, (() => void)[]>();
  readonly intervals: { callback: () => void; milliseconds: number }[] = [];
  readonly timeouts = new Set<() => void>();
  readonly frames: (() => void)[] = [];
  focused = 0;
  storage: MemoryStorage = new MemoryStorage();

  constructor(readonly hub: ChannelHub | null = new ChannelHub()) {}

  hash(): string {
    return this.location;
  }
  /** Sets the hash as a browser does: the change event follows asynchronously. */
  setHash(hash: string): void {
    const next = hash.startsWith('#') ? hash : `#${hash}`;
    if (next === this.location) return;
    this.location = next;
    setTimeout(() => this.fire('hashchange'), 0);
  }
  listen(event: EventName, listener: () => void): void {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener]);
  }
  fire(event: EventName): void {
    for (const listener of this.listeners.get(event) ?? []) listener();
  }
  online(): boolean {
    return this.isOnline;
  }
  visible(): boolean {
    return this.isVisible;
  }
  setInterval(callback: () => void, milliseconds: number): void {
    this.intervals.push({ callback, milliseconds });
  }
  setTimeout(callback: () => void, milliseconds: number): () => void {
    const timer = setTimeout(callback, milliseconds);
    return () => clearTimeout(timer);
  }
  nextFrame(callback: () => void): void {
    this.frames.push(callback);
  }
  focusMain(): void {
    this.focused += 1;
  }
  openChannel(name: string): ChangeChannel | null {
    return this.hub?.open(name) ?? null;
  }
  now(): number {
    return this.clock;
  }
}

/** Reminder planning that records its calls and answers the default status. */
export function recordingReminders(): ReminderClient & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    schedule: async (workspaceId) => {
      calls.push(workspaceId);
      return { status: browserReminderStatus, overflow: false };
    },
    requestPermission: async () => undefined,
    clear: async () => undefined,
    loadWatcher: async () => {
      throw new Error('no watcher in tests');
    },
  };
}

export interface TestPage {
  app: AppController;
  environment: TestEnvironment;
  driver: CachingWorkspaceDriver;
  databaseName: string;
}

/** A controller of a page over the database (a fresh one by default), in the browser. */
export function testPage(options: { databaseName?: string; hub?: ChannelHub; hash?: string } & AppControllerOptions = {}): TestPage {
  const databaseName = options.databaseName ?? freshDatabaseName();
  const environment = (options.environment as TestEnvironment | undefined) ?? new TestEnvironment(options.hub ?? new ChannelHub());
  if (options.hash !== undefined) environment.location = options.hash;
  const driver = (options.driver as CachingWorkspaceDriver | undefined) ?? pageDriver(databaseName);
  const app = new AppController({
    pageConfig: { invited: false, backend: 'http://127.0.0.1:4317' },
    inShell: false,
    capabilities: async () => ({ platform: 'browser', sessionMode: 'memoryOnly', secureStorage: 'unavailable', localReminders: 'unavailable', backgroundReminders: 'unavailable' }),
    reminders: recordingReminders(),
    ...options,
    environment,
    driver,
  });
  return { app, environment, driver, databaseName };
}
