import { describe, expect, it } from 'vitest';
import { eventRecord, eventRecordV3, failure } from '../record/testRecords';
import { copyRecordContentsV3 } from './recordContentsCopy';

const TIME = '2026-07-01T00:00:00Z';
const A = '10000000-0000-4000-8000-00000000000a';
const B = '10000000-0000-4000-8000-00000000000b';
const OUTSIDE = '10000000-0000-4000-8000-0000000000ff';
const SERIES = '20000000-0000-4000-8000-000000000001';
const EMPTY = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };

function ids(): () => string {
  let n = 0;
  return () => `30000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`.toUpperCase();
}

function link(recordId: string) {
  return { recordId, role: 'related', sourceKey: null, occurrenceKey: `${recordId}/2026-03-02T01:00:00Z`, seriesId: SERIES };
}

describe('copyRecordContentsV3', () => {
  it('gives shared series one new id and follows links among the copies', () => {
    const first = eventRecordV3({ id: A, experience: { ...EMPTY, seriesId: SERIES, related: [link(B), link(OUTSIDE)] } });
    const second = eventRecord({ id: B, schemaVersion: 2, experience: { ...EMPTY, seriesId: SERIES } });
    const [one, two] = copyRecordContentsV3([first, second], ids(), TIME);
    expect([one.id, two.id]).toEqual(['30000000-0000-4000-8000-000000000001', '30000000-0000-4000-8000-000000000002']);
    expect([one.createdAt, one.updatedAt]).toEqual([TIME, TIME]);
    if (one.schemaVersion === 1 || two.schemaVersion === 1) throw new Error('experience expected');
    expect(one.experience.seriesId).toBe(two.experience.seriesId);
    expect(one.experience.seriesId).not.toBe(SERIES);
    expect(one.experience.related).toEqual([
      { recordId: two.id, role: 'related', sourceKey: null, occurrenceKey: `${two.id}/2026-03-02T01:00:00Z`, seriesId: one.experience.seriesId },
    ]);
    const [kept] = copyRecordContentsV3([first], ids(), TIME, true);
    if (kept.schemaVersion === 1) throw new Error('experience expected');
    expect(kept.experience.related).toEqual([link(B), link(OUTSIDE)]);
  });

  it('refuses duplicate ids and colliding new ids', () => {
    expect(failure(() => copyRecordContentsV3([eventRecord(), eventRecord()], ids(), TIME))).toEqual({ code: 'INVALID_INPUT', field: 'copies.duplicateId' });
    expect(failure(() => copyRecordContentsV3([eventRecord({ id: A }), eventRecord({ id: B })], () => A.toUpperCase(), TIME))).toEqual({
      code: 'INVALID_INPUT',
      field: 'copies.idCollision',
    });
  });
});
