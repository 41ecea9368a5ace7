import { describe, expect, it } from 'vitest';
import { eventRecord } from '../../../record/testRecords';
import { defaultPreferences } from '../../../store';
import { previewJsonImport } from '../../../transfer/backupPreview';
import { offersExperience, replacedNamespaces, restoreRequest } from './restorePlan';

const SETTINGS = { uiLocale: 'zh-CN', formatLocale: 'zh-CN', timeZone: 'Asia/Shanghai', hourCycle: 'h23', weekStartsOn: 1, holidayRegion: null };

function preview(version: number, experience?: unknown) {
  const backup = { schemaVersion: version, exportedAt: '2026-12-18T03:00:00.000Z', settings: SETTINGS, records: [eventRecord()] };
  return previewJsonImport(JSON.stringify(experience === undefined ? backup : { ...backup, experience }));
}

describe('the experience switch of a restore', () => {
  it.each([
    ['a version 1 backup', preview(1), false, ['preferences']],
    ['a version 3 backup without experience', preview(3), false, ['preferences']],
    ['a version 3 backup with an empty experience', preview(3, {}), false, ['preferences']],
    ['a version 3 backup with a view state', preview(3, { experienceView: { version: 1, theme: 'dark' } }), true, ['preferences', 'experienceView']],
  ])('%s', (_, shown, offered, replaced) => {
    expect(offersExperience(shown)).toBe(offered);
    // Even with both switches on, only namespaces the file holds are written and listed.
    const request = restoreRequest(shown, { preferences: true, experience: true }, defaultPreferences());
    expect(replacedNamespaces(request)).toEqual(replaced);
    expect(request.experience === undefined).toBe(!offered);
  });
});
