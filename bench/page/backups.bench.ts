// JSON backups of a 10,000-record workspace (a tenth with bodies, a tenth in the trash): the
// export plan with every part written, and the restore preview of one part and of every part.
import { bench, describe } from 'vitest';
import { validateRecord } from '../../web/src/record/record';
import { eventRecord } from '../../web/src/record/testRecords';
import { previewJsonImport } from '../../web/src/transfer/backupPreview';
import { createJsonExportPlan } from '../../web/src/transfer/jsonBackup';

const settings = { uiLocale: 'zh-CN', formatLocale: 'zh-CN', timeZone: 'Asia/Shanghai', hourCycle: 'h23', weekStartsOn: 1, holidayRegion: null };
const at = '2026-05-01T08:00:00.000Z';
const records = Array.from({ length: 10_000 }, (_, index) =>
  validateRecord(
    eventRecord({
      id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`,
      title: `记录 ${index}`,
      body: index % 10 === 0 ? '会议纪要。'.repeat(200) : '',
      tags: ['工作', `t${index % 7}`],
      deletedAt: index % 10 === 5 ? at : null,
    }),
  ),
);
const plan = createJsonExportPlan(records, settings, at);

describe('JSON backup of 10,000 records', () => {
  bench('export plan (50 parts written)', () => {
    createJsonExportPlan(records, settings, at);
  });
  bench('restore preview of one part', () => {
    previewJsonImport(plan.parts[0].content);
  });
  bench('restore preview of every part', () => {
    for (const part of plan.parts) previewJsonImport(part.content);
  });
});
