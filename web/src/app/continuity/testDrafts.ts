// Drafts of the continuity tests.
import type { Record } from '../../record';
import type { EditorDraft, EditorFields } from './drafts';

export function editorFields(changes: Partial<EditorFields> = {}): EditorFields {
  return {
    kind: 'event',
    title: '草稿',
    body: '',
    mode: 'timed',
    date: '2026-05-01',
    endDate: '2026-05-01',
    start: '2026-05-01T09:00',
    end: '2026-05-01T10:00',
    timeZone: 'Asia/Shanghai',
    startChoice: 'reject',
    endChoice: 'reject',
    tags: '',
    links: '',
    location: '',
    priority: 'normal',
    frequency: 'none',
    interval: 1,
    endRule: 'forever',
    count: 10,
    until: '',
    reminder: '1440,120,60',
    reminderChannel: 'local',
    google: false,
    includeBody: false,
    includeLocation: false,
    ...changes,
  };
}

/** A draft with the given number in its id (1 to 99); of a new record unless a base is given. */
export function draft(number: number, base: Record | null = null, title = `草稿 ${number}`): EditorDraft {
  return {
    draftId: `00000000-0000-4000-8000-${String(number).padStart(12, '0')}`,
    recordId: base?.id ?? null,
    baseContent: base,
    originalOccurrence: null,
    editorFields: { draft: editorFields({ title }), date: '2026-05-01', scope: 'all' },
    updatedAt: '2026-05-01T08:00:00.000Z',
  };
}
