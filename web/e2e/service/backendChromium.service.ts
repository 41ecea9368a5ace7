// The page's sync-service client in Chromium, the browser of the plain web application: every
// request crosses from the page's loopback origin to the service's (CORS), and Chromium accepts
// the run's server certificate by its public key alone (--ignore-certificate-errors-spki-list).
import { createHash, X509Certificate } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { buildModulePage } from '../build-module-page.mjs';
import { launchChromium, servePage } from '../browser';
import { DevelopmentEndpoints, startSyncService, type RunningService } from './syncService';

const PASSWORD = 'correct horse battery';

let service: RunningService;
let dev: DevelopmentEndpoints;
let pageDir: string;
let server: Awaited<ReturnType<typeof servePage>>;
let browser: Browser;
let page: Page;

/** The base64 SHA-256 of the certificate's public key, as Chromium's SPKI list wants it. */
function spkiHash(pemFile: string): string {
  const spki = new X509Certificate(readFileSync(pemFile)).publicKey.export({ type: 'spki', format: 'der' });
  return createHash('sha256').update(spki).digest('base64');
}

beforeAll(async () => {
  service = await startSyncService();
  dev = new DevelopmentEndpoints(service);
  pageDir = await mkdtemp(join(tmpdir(), 'tessavorin-backend-'));
  await buildModulePage(pageDir, { account: 'src/account/backendClient.ts' });
  server = await servePage(pageDir);
  const certificate = process.env.TESSAVORIN_SYNC_TEST_CERT ?? '';
  browser = await launchChromium([`--ignore-certificate-errors-spki-list=${spkiHash(certificate)}`]);
  page = await browser.newPage();
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => 'harness' in window);
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
  service?.stop();
  if (pageDir) await rm(pageDir, { recursive: true, force: true });
});
beforeEach(async () => dev.reset());

/** Runs one operation of a client in the page; answers its result or the members of its failure. */
function inPage(token: string | null, operation: string, args: unknown[] = [], timeLimitMs?: number): Promise<unknown> {
  return page.evaluate(
    async ({ base, token, operation, args, timeLimitMs }) => {
      const { BackendClient } = (window as unknown as { harness: { account: typeof import('../../src/account/backendClient') } }).harness.account;
      const client = new BackendClient(base, token, timeLimitMs === undefined ? {} : { timeLimitMs });
      try {
        return { ok: await (client as unknown as { [name: string]: (...a: unknown[]) => Promise<unknown> })[operation](...args) };
      } catch (error) {
        const { code, field, httpStatus } = error as { code: string; field?: string; httpStatus?: number };
        return { code, field, httpStatus };
      }
    },
    { base: service.base, token, operation, args, timeLimitMs },
  );
}

describe('the client in Chromium against the sync service', () => {
  it('reads capabilities, registers, signs in and reads error answers across origins', async () => {
    expect(await inPage(null, 'authCapabilities')).toEqual({ ok: { registration: 'invite_only', emailVerification: true, passwordReset: true } });
    expect(await inPage(null, 'syncProtocol')).toEqual({ ok: 2 });

    const invitationCode = await dev.invitation();
    await inPage(null, 'emailCode', ['register', 'chromium@example.com', invitationCode]);
    const verificationCode = await dev.lastMailedCode('chromium@example.com');
    const registered = (await inPage(null, 'auth', ['register', 'chromium@example.com', PASSWORD, { invitationCode, verificationCode }])) as {
      ok: { token: string; user: { email: string } };
    };
    expect(registered.ok.user.email).toBe('chromium@example.com');

    expect(await inPage(null, 'auth', ['login', 'chromium@example.com', 'wrong password'])).toEqual({ code: 'INVALID_CREDENTIALS', httpStatus: 401 });
    const { token } = registered.ok;
    expect(await inPage(token, 'sessions')).toMatchObject({ ok: { sessions: [{ current: true }] } });

    await dev.fault('GET', '/v1/auth/sessions', { kind: 'redirect' });
    expect(await inPage(token, 'sessions')).toEqual({ code: 'NETWORK_ERROR' });
    // The service holds this answer past the page's 15 s; the client here gives up after 1 s.
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'delay', ms: 16000 });
    expect(await inPage(token, 'sessions', [], 1000)).toEqual({ code: 'NETWORK_ERROR' });

    await inPage(token, 'request', ['/v1/auth/logout', {}]);
    expect(await inPage(token, 'renew')).toEqual({ code: 'UNAUTHENTICATED', httpStatus: 401 });
  });

  it('fails as a network error in a browser that does not accept the certificate', async () => {
    const plain = await launchChromium();
    try {
      const other = await plain.newPage();
      await other.goto(`${server.url}/index.html`);
      await other.waitForFunction(() => 'harness' in window);
      const outcome = await other.evaluate(async (base) => {
        const { BackendClient } = (window as unknown as { harness: { account: typeof import('../../src/account/backendClient') } }).harness.account;
        return new BackendClient(base).authCapabilities().then(
          () => 'resolved',
          (error: { code: string; httpStatus?: number }) => [error.code, error.httpStatus ?? null],
        );
      }, service.base);
      expect(outcome).toEqual(['NETWORK_ERROR', null]);
    } finally {
      await plain.close();
    }
  });
});
