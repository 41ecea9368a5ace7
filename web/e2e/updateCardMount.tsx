// Mounts the in-app update card, styled like the application: over an update checker whose host
// is scripted by the flow (the flow decides the network, the platform, what the update server
// offers, when download events arrive and how the user answers the question), or over the page's
// own checker and the real host in its window.
import type { ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import styles from '../src/styles/app.css?inline';
import updateStyles from '../src/styles/updates.css?inline';
import { UpdateCard } from '../src/updates/UpdateCard';
import { UpdateChecks } from '../src/updates/updateChecks';
import type { DesktopUpdate, DownloadEvent, UpdateHost } from '../src/updates/updateHost';

/** A promise the flow settles later. */
interface Pending<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

function pending<T>(): Pending<T> {
  let resolve: (value: T) => void = () => undefined;
  let reject: (reason: unknown) => void = () => undefined;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export interface ScriptedUpdateHost {
  online: boolean;
  platform: string;
  /** What the next check finds: a version with notes, nothing, or a failure. */
  offer: { version: string; notes?: string } | null | 'fail';
  /** Messages and questions shown so far. */
  shown: string[];
  /** Sends a download event to the running download. */
  progress(event: DownloadEvent): void;
  /** Ends the running download: verified, or refused. */
  finishDownload(ok: boolean): void;
  /** Answers the waiting question. */
  answer(install: boolean): void;
  installs: string[];
}

function render(card: ReactNode, theme: 'light' | 'dark'): void {
  const style = document.createElement('style');
  style.textContent = styles + updateStyles;
  document.head.append(style);
  document.documentElement.setAttribute('data-theme', theme);
  document.documentElement.lang = 'zh-CN';
  const container = document.createElement('main');
  container.className = 'settings-page';
  document.body.append(container);
  createRoot(container).render(card);
}

/** The card over the page's own update checker, as the settings screen shows it. */
export function mountPageUpdateCard(theme: 'light' | 'dark'): void {
  render(<UpdateCard />, theme);
}

export function mountUpdateCard(theme: 'light' | 'dark'): ScriptedUpdateHost {

  let onEvent: (event: DownloadEvent) => void = () => undefined;
  let download: Pending<void> | null = null;
  let question: Pending<boolean> | null = null;
  const scripted: ScriptedUpdateHost = {
    online: true,
    platform: 'windows',
    offer: null,
    shown: [],
    installs: [],
    progress: (event) => onEvent(event),
    finishDownload: (ok) => (ok ? download?.resolve() : download?.reject('the signature does not verify')),
    answer: (install) => question?.resolve(install),
  };
  const update = (version: string, notes: string | undefined): DesktopUpdate => ({
    version,
    currentVersion: '0.1.15',
    ...(notes === undefined ? {} : { body: notes }),
    download: (listener) => {
      onEvent = listener;
      download = pending();
      return download.promise;
    },
    install: async () => {
      scripted.installs.push(version);
    },
    close: async () => undefined,
  });
  const host: UpdateHost = {
    inShell: true,
    isOnline: () => scripted.online,
    isQuietMoment: () => true,
    installedVersion: async () => '0.1.15',
    platform: async () => scripted.platform,
    check: async () => {
      const offer = scripted.offer;
      if (offer === 'fail') throw 'the request failed';
      return offer === null ? null : update(offer.version, offer.notes);
    },
    androidUpdate: async () => {
      throw { code: 'PLATFORM_UNAVAILABLE' };
    },
    message: async (text) => {
      scripted.shown.push(text);
    },
    ask: (text) => {
      scripted.shown.push(text);
      question = pending();
      return question.promise;
    },
    onOnline: () => () => undefined,
    onVisibilityChange: () => () => undefined,
  };

  render(<UpdateCard updates={new UpdateChecks(host)} />, theme);
  return scripted;
}
