// The built sync service (tessavorin-sync) for the page client's flows: started over HTTPS on
// loopback with the run's certificate (tests/sync_service/run_service_tests.sh makes it and
// passes it in the environment, and Node trusts its authority through NODE_EXTRA_CA_CERTS),
// with the development endpoints on, under the public base path "/tessavorin".
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';

export interface RunningService {
  /** "https://localhost:PORT/tessavorin" */
  readonly base: string;
  readonly developmentToken: string;
  stop(): void;
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these flows through tests/sync_service/run_service_tests.sh`);
  return value;
}

/** Starts the service; resolves once it listens and has printed its development token. */
export async function startSyncService(): Promise<RunningService> {
  const program = required('TESSAVORIN_SYNC_PROGRAM');
  const child: ChildProcess = spawn(
    program,
    [
      'serve',
      '--database',
      required('TESSAVORIN_SYNC_TEST_DATABASE'),
      '--https',
      '127.0.0.1:0',
      '--certificate',
      required('TESSAVORIN_SYNC_TEST_CERT'),
      '--key',
      required('TESSAVORIN_SYNC_TEST_KEY'),
      '--public-base',
      'https://localhost/tessavorin',
      '--development',
      '--fast-password-hashing',
      '--quiet',
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  let port = '';
  let developmentToken = '';
  const lines = createInterface({ input: child.stdout! });
  await new Promise<void>((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`tessavorin-sync stopped with ${code}`)));
    lines.on('line', (line) => {
      port ||= /^listening https \S+:(\d+)$/.exec(line)?.[1] ?? '';
      developmentToken ||= /^development token (\S+)$/.exec(line)?.[1] ?? '';
      if (port && developmentToken) resolve();
    });
  });
  child.removeAllListeners('exit');
  return {
    base: `https://localhost:${port}/tessavorin`,
    developmentToken,
    // A request a fault rule holds keeps one of its threads asleep; nothing is left to flush.
    stop: () => void child.kill('SIGKILL'),
  };
}

/** The development endpoints of a running service. */
export class DevelopmentEndpoints {
  constructor(private readonly service: RunningService) {}

  private async call(path: string, body?: object): Promise<unknown> {
    const response = await fetch(`${this.service.base}${path}`, {
      method: body === undefined ? 'GET' : 'POST',
      headers: { 'X-Tessavorin-Dev-Token': this.service.developmentToken, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (response.status !== 200) throw new Error(`${path} answered ${response.status}: ${text}`);
    return JSON.parse(text);
  }

  /** Empties the database, puts the clock back and drops every fault rule. */
  async reset(): Promise<void> {
    await this.call('/v1/dev/reset', {});
  }

  async invitation(): Promise<string> {
    return ((await this.call('/v1/dev/invitations', {})) as { invitationCode: string }).invitationCode;
  }

  /** The six digits of the newest code mailed to `email`. */
  async lastMailedCode(email: string): Promise<string> {
    const { messages } = (await this.call(`/v1/dev/mail?to=${encodeURIComponent(email)}`)) as { messages: { body: string }[] };
    const code = /[0-9]{6}/.exec(messages.at(-1)?.body ?? '')?.[0];
    if (code === undefined) throw new Error(`no code was mailed to ${email}`);
    return code;
  }

  /** Spoils the next `count` requests of `method` to `path` (under the base) with `fault`. */
  async fault(method: 'GET' | 'POST' | '*', path: string, fault: object, when: 'before' | 'after' = 'before', count = 1): Promise<void> {
    await this.call('/v1/dev/faults', { method, path, when, count, fault });
  }
}
