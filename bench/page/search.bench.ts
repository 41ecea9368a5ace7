// One keystroke in the search route over 10,000 records, for each prefix of a typed query: the
// route's query matched against every record and the first page of result rows rendered to markup
// with React's production build, as the page ships it (its server renderer, as Node has no
// document; the window's layout and paint are not counted), beside the match alone. The records
// are frozen, as the store hands them to the page. Goal: under 50 ms a keystroke.
import { createElement, Fragment } from '../../web/node_modules/react/index.js';
import { renderToStaticMarkup } from '../../web/node_modules/react-dom/server.node.js';
import { bench, describe } from 'vitest';
import { searchRecords, validateRecord } from '../../web/src/record';
import { deepFreeze } from '../../web/src/store';
import { AppController } from '../../web/src/app/controller/appController';
import { TestEnvironment, recordingReminders } from '../../web/src/app/controller/testEnvironment';
import { LIST_PAGE_SIZE, listSearchQuery } from '../../web/src/app/screens/lists/listQuery';
import { RecordRow } from '../../web/src/app/screens/days/RecordRow';
import { ScreenController } from '../../web/src/app/screens/screenApp';

const workspaceRecords = 10_000;
const topics = ['季度复盘', '项目周会', '客户拜访', '读书笔记', 'Café 菜单'];

const records = Array.from({ length: workspaceRecords }, (_, index) =>
  deepFreeze(validateRecord({
    schemaVersion: 1,
    id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`,
    kind: index % 3 === 0 ? 'note' : 'event',
    title: `${topics[index % topics.length]} ${index}`,
    body: '讨论本季度目标完成情况，整理下一步行动项。',
    status: 'active',
    priority: 'normal',
    tags: ['工作'],
    links: [],
    schedule: index % 3 === 0 ? { kind: 'none' } : { kind: 'timed', start: '2026-05-06T02:00:00Z', end: '2026-05-06T03:00:00Z', timeZone: 'Asia/Shanghai' },
    recurrence: null,
    location: '',
    google: { enabled: false, includeBody: false, includeLocation: false },
    reminderMinutes: null,
    reminderChannel: 'local',
    deletedAt: null,
    createdAt: '2026-05-01T08:00:00.000Z',
    updatedAt: `2026-05-01T08:${String(index % 60).padStart(2, '0')}:00.000Z`,
  })),
);

const app = new AppController({ environment: new TestEnvironment(null), inShell: false, reminders: recordingReminders() });

/** What one keystroke costs the route: the match and the rendered first page. */
function keystroke(query: string): number {
  const matches = searchRecords(records, listSearchQuery('search', { query, kind: 'all', tag: '', status: 'active' }));
  const rows = matches.slice(0, LIST_PAGE_SIZE).map((record) => createElement(RecordRow, { key: record.id, record }));
  return renderToStaticMarkup(createElement(ScreenController.Provider, { value: app }, createElement(Fragment, null, rows))).length;
}

// Two seconds a case: enough samples for a steady median on a loaded machine.
const options = { time: 2000 };

describe(`search keystrokes over ${workspaceRecords} records`, () => {
  for (const typed of ['项', '项目', '项目周', '项目周会', 'cafe', '工作 复盘']) {
    bench(`typed "${typed}"`, () => {
      if (keystroke(typed) === 0) throw new Error(`nothing rendered for "${typed}"`);
    }, options);
  }
  bench('the match alone, typed "项目周会" (no rows rendered)', () => {
    searchRecords(records, listSearchQuery('search', { query: '项目周会', kind: 'all', tag: '', status: 'active' }));
  }, options);
});
