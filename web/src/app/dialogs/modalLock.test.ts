import { expect, test } from 'vitest';
import { ModalLock } from './modalLock';

test.each([
  ['outer first', [0, 1]],
  ['inner first', [1, 0]],
])('two dialogs closed %s give the body its overflow back only at the end', (_name, order) => {
  const body = { overflow: 'auto' };
  const lock = new ModalLock(() => body);
  const releases = [lock.acquire(), lock.acquire()];
  expect(body.overflow).toBe('hidden');
  expect(lock.count).toBe(2);
  releases[order[0]!]!();
  expect(body.overflow).toBe('hidden');
  releases[order[1]!]!();
  expect(body.overflow).toBe('auto');
  expect(lock.count).toBe(0);
});

test('a release called twice counts once', () => {
  const body = { overflow: '' };
  const lock = new ModalLock(() => body);
  const first = lock.acquire();
  const second = lock.acquire();
  first();
  first();
  expect(body.overflow).toBe('hidden');
  second();
  expect(body.overflow).toBe('');
});
