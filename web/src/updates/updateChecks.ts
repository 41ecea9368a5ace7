// When and how the page checks for, downloads and installs the program's updates inside the
// host: a first check shortly after start, then at most one automatic check every six hours and
// only at a quiet moment; the user is asked before anything is installed.
import { translate } from '../messages';
import { downloadPercent } from './downloadProgress';
import type { DesktopUpdate, UpdateHost } from './updateHost';
import { UpdateStateStore } from './updateState';

export const updateTiming = Object.freeze({
  /** No automatic check runs before this long after the checks started. */
  firstCheckMs: 15_000,
  /** How often an automatic check is considered. */
  tickMs: 60_000,
  /** Least time between the starts of two automatic checks. */
  minIntervalMs: 21_600_000,
  checkTimeoutMs: 15_000,
  downloadTimeoutMs: 600_000,
  androidPollMs: 500,
});

/** A newer version found by a check: its download and installation on this platform. */
interface Offer {
  version: string;
  readonly readyText: 'updates.windowsReady' | 'updates.androidReady';
  /** Downloads and verifies; answers the version the download holds. */
  download(): Promise<string>;
  install(): Promise<void>;
  /** Releases what the host holds for it; never rejects. */
  close(): Promise<void>;
}

interface AndroidCheckReply {
  available?: unknown;
  version?: unknown;
  notes?: unknown;
}

interface AndroidProgressReply {
  downloaded?: unknown;
  total?: unknown;
}

const numberOr = (value: unknown, fallback: number): number => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

export class UpdateChecks {
  private running = false;
  /** Start of the last check, milliseconds since the epoch; 0 lets the next automatic check run. */
  private lastCheckStart = 0;
  /** Versions the user declined in this page session. */
  private readonly declined = new Set<string>();
  /** When the automatic checks started; null before. */
  private startedAt: number | null = null;
  /** An installer downloaded and verified, kept until the user is asked or a newer version appears. */
  private held: Offer | null = null;

  constructor(
    private readonly host: UpdateHost,
    readonly store: UpdateStateStore = new UpdateStateStore(),
  ) {}

  /** Stores the running program's version; a failure leaves the known one. */
  readonly readInstalledVersion = async (): Promise<void> => {
    if (!this.host.inShell) return;
    try {
      const version = await this.host.installedVersion();
      if (typeof version === 'string' && version !== '') this.store.set({ installed: version });
    } catch {
      // The version stays as it was.
    }
  };

  /** One check cycle; never rejects. An automatic one runs only when due and at a quiet moment. */
  readonly checkForUpdate = (manual = false): Promise<void> => this.check(manual, false);

  /** Starts the automatic checks once, inside the host only; answers their end. */
  readonly startUpdateChecks = (): (() => void) => {
    if (!this.host.inShell || this.startedAt !== null) return () => undefined;
    this.startedAt = Date.now();
    const first = setTimeout(() => void this.check(false, true), updateTiming.firstCheckMs);
    const tick = setInterval(() => void this.check(false, false), updateTiming.tickMs);
    const stopOnline = this.host.onOnline(() => {
      this.lastCheckStart = 0;
      void this.check(false, false);
    });
    const stopVisibility = this.host.onVisibilityChange(() => void this.check(false, false));
    return () => {
      clearTimeout(first);
      clearInterval(tick);
      stopOnline();
      stopVisibility();
    };
  };

  private async check(manual: boolean, firstTick: boolean): Promise<void> {
    if (!this.host.inShell || this.running) return;
    if (!this.host.isOnline()) {
      if (manual) this.store.set({ phase: 'offline' });
      return;
    }
    if (!manual) {
      if (this.startedAt === null) return;
      if (!firstTick && Date.now() - this.startedAt < updateTiming.firstCheckMs) return;
      if (!this.host.isQuietMoment()) return;
      if (Date.now() - this.lastCheckStart < updateTiming.minIntervalMs) {
        // Not due: only a waiting installer is offered, never downloaded again.
        if (this.held !== null) await this.offerHeld();
        return;
      }
    }
    await this.cycle(manual);
  }

  private async cycle(manual: boolean): Promise<void> {
    this.running = true;
    this.lastCheckStart = Date.now();
    this.store.set({ phase: 'checking', percent: null });
    void this.readInstalledVersion();
    let fresh: Offer | null = null;
    try {
      const platform = await this.host.platform();
      if (platform !== 'windows' && platform !== 'android') {
        await this.releaseHeld();
        this.store.set({ phase: 'unsupported', available: null, notes: '', percent: null });
        return;
      }
      fresh = platform === 'windows' ? await this.findDesktop() : await this.findAndroid();
      if (fresh === null) {
        await this.releaseHeld();
        this.store.set({ phase: 'current', available: null, notes: '' });
        if (manual) await this.host.message(translate('updates.current'), { title: translate('updates.title') });
        return;
      }
      let offer: Offer;
      if (this.held !== null && this.held.version === fresh.version) {
        // Already downloaded and verified: offered again without a second download.
        offer = this.held;
      } else {
        await this.releaseHeld();
        if (!manual && this.declined.has(fresh.version)) {
          this.store.set({ phase: 'available', available: fresh.version, percent: null });
          return;
        }
        this.store.set({ phase: 'downloading', available: fresh.version, percent: null });
        fresh.version = await fresh.download();
        offer = fresh;
        fresh = null;
        this.held = offer;
        this.store.set({ phase: 'ready', available: offer.version, percent: 100 });
      }
      if (!manual && !this.host.isQuietMoment()) return;
      await this.ask(offer);
    } catch {
      this.store.set({ phase: 'failed' });
      if (manual) {
        await this.host
          .message(translate('updates.failed'), { title: translate('updates.title'), kind: 'error' })
          .catch(() => undefined);
      }
    } finally {
      if (fresh !== null) await fresh.close();
      this.running = false;
    }
  }

  /** Asks about the waiting installer at a quiet moment. */
  private async offerHeld(): Promise<void> {
    const offer = this.held;
    if (offer === null) return;
    this.running = true;
    try {
      await this.ask(offer);
    } catch {
      this.store.set({ phase: 'failed' });
    } finally {
      this.running = false;
    }
  }

  /** The question before installing; the installer is released unless it runs. */
  private async ask(offer: Offer): Promise<void> {
    this.held = null;
    this.store.set({ phase: 'ready', available: offer.version, percent: 100 });
    let chosen: boolean;
    try {
      chosen = await this.host.ask(translate(offer.readyText, { version: offer.version }), {
        title: translate('updates.title'),
        kind: 'info',
        okLabel: translate('updates.install'),
        cancelLabel: translate('updates.later'),
      });
    } catch (failure) {
      await offer.close();
      throw failure;
    }
    if (!chosen) {
      this.declined.add(offer.version);
      await offer.close();
      this.store.set({ phase: 'available', percent: null });
      return;
    }
    this.store.set({ phase: 'installing' });
    try {
      await offer.install();
    } catch (failure) {
      await offer.close();
      throw failure;
    }
  }

  private async releaseHeld(): Promise<void> {
    const held = this.held;
    this.held = null;
    if (held !== null) await held.close();
  }

  private async findDesktop(): Promise<Offer | null> {
    const update = await this.host.check({ timeout: updateTiming.checkTimeoutMs });
    if (update === null) return null;
    this.store.set({ installed: update.currentVersion, notes: update.body ?? '' });
    return this.desktopOffer(update);
  }

  private desktopOffer(update: DesktopUpdate): Offer {
    return {
      version: update.version,
      readyText: 'updates.windowsReady',
      download: async () => {
        let total = 0;
        let downloaded = 0;
        await update.download(
          (event) => {
            if (event.event === 'Started') total = event.data.contentLength ?? 0;
            else if (event.event === 'Progress') downloaded += event.data.chunkLength;
            this.store.set({ percent: downloadPercent(downloaded, total, event.event === 'Finished') });
          },
          { timeout: updateTiming.downloadTimeoutMs },
        );
        return update.version;
      },
      install: () => update.install(),
      close: () => update.close().catch(() => undefined),
    };
  }

  private async findAndroid(): Promise<Offer | null> {
    const reply = (await this.host.androidUpdate('check')) as AndroidCheckReply | null;
    if (!reply?.available) return null;
    if (typeof reply.version !== 'string' || reply.version === '') throw new Error('no version offered');
    this.store.set({ notes: typeof reply.notes === 'string' ? reply.notes : '' });
    return {
      version: reply.version,
      readyText: 'updates.androidReady',
      download: async () => {
        let polling = false;
        const poll = setInterval(() => {
          if (polling) return;
          polling = true;
          this.host
            .androidUpdate('progress')
            .then((progress) => {
              const { downloaded, total } = (progress ?? {}) as AndroidProgressReply;
              if (this.store.getSnapshot().phase !== 'downloading') return;
              this.store.set({ percent: downloadPercent(numberOr(downloaded, 0), numberOr(total, 0)) });
            })
            .catch(() => undefined)
            .finally(() => {
              polling = false;
            });
        }, updateTiming.androidPollMs);
        try {
          const prepared = (await this.host.androidUpdate('prepare')) as { version?: unknown } | null;
          if (typeof prepared?.version !== 'string' || prepared.version === '') throw new Error('nothing prepared');
          return prepared.version;
        } finally {
          clearInterval(poll);
        }
      },
      install: async () => {
        await this.host.androidUpdate('install');
      },
      close: async () => undefined,
    };
  }
}
