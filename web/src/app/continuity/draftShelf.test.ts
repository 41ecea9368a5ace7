import { expect, test } from 'vitest';
import { validateRecord } from '../../record';
import { eventRecord } from '../../record/testRecords';
import { testPage } from '../controller/testEnvironment';
import { draftShelfView, deleteShelfDraft } from './draftShelf';
import { ExperienceStore } from './experienceStore';
import { draft } from './testDrafts';

const base = validateRecord(eventRecord());

test('drafts newest first, blank titles as null, conflicts marked', () => {
  const older = { ...draft(1, base), updatedAt: '2026-05-01T08:00:00.000Z' };
  const newer = { ...draft(2, null, '  '), updatedAt: '2026-05-02T08:00:00.000Z' };
  const view = draftShelfView({ drafts: { version: 1, items: [older, newer] } }, [{ ...base, title: '改' }], false);
  expect(view).toEqual({
    kind: 'drafts',
    items: [
      { draft: newer, title: null, conflict: false },
      { draft: older, title: '草稿 1', conflict: true },
    ],
  });
});

test.each([
  ['no drafts', null, false, 'hidden'],
  ['an open editor', { drafts: { version: 1, items: [draft(1)] } }, true, 'hidden'],
  ['drafts that fail their check', { drafts: { version: 1, items: [{}] } }, false, 'invalid'],
  ['damaged drafts with an open editor', { drafts: { version: 2, items: [] } }, true, 'invalid'],
])('%s: %s', (_name, settings, editorOpen, kind) => {
  expect(draftShelfView(settings, [], editorOpen).kind).toBe(kind);
});

test('deleting a draft removes it and reloads the state', async () => {
  const { app } = testPage();
  await app.start();
  await new ExperienceStore(app.driver, 'guest').saveDraft(draft(1), null);
  await app.refresh();
  expect(draftShelfView(app.getSnapshot().snapshot?.settings, [], false).kind).toBe('drafts');
  await deleteShelfDraft(app, 'guest', draft(1));
  expect(draftShelfView(app.getSnapshot().snapshot?.settings, [], false).kind).toBe('hidden');
});
