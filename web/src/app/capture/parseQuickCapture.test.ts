import { describe, expect, it } from 'vitest';
import type { CaptureIssue, QuickCaptureResult } from './captureTypes';
import { parseQuickCapture } from './parseQuickCapture';

// Wednesday 2026-05-06, 10:00 in Shanghai.
const WEDNESDAY = { now: '2026-05-06T02:00:00Z', timeZone: 'Asia/Shanghai' };
// Sunday 2026-05-10, 04:00 in Shanghai, still Saturday in UTC.
const SUNDAY = { now: '2026-05-09T20:00:00Z', timeZone: 'Asia/Shanghai' };
const PARIS = { now: '2026-03-20T12:00:00Z', timeZone: 'Europe/Paris' };

type Expected = Partial<Pick<QuickCaptureResult, 'date' | 'time' | 'reminderMinutes' | 'title'>> & {
  issues: CaptureIssue[];
};

const cases: [string, string, typeof WEDNESDAY, Expected][] = [
  ['placeholder', '下周三下午三点看牙，提前半小时提醒', WEDNESDAY,
    { date: '2026-05-13', time: '15:00', reminderMinutes: 30, title: '看牙', issues: [] }],
  ['bare 点 hour up to 12', '明天9点开会', WEDNESDAY, { date: null, time: null, issues: ['unclearTime'] }],
  ['bare 点 hour after 12', '明天21点开会', WEDNESDAY, { date: '2026-05-07', time: '21:00', title: '开会', issues: [] }],
  ['colon form', '明天 9:30 开会', WEDNESDAY, { date: '2026-05-07', time: '09:30', title: '开会', issues: [] }],
  ['noon', '明天中午12点吃饭', WEDNESDAY, { time: '12:00', title: '吃饭', issues: [] }],
  ['中午 with 1', '明天中午1点吃饭', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['晚上 with 12', '明天晚上12点', WEDNESDAY, { time: null, title: '晚上12点', issues: ['unclearTime'] }],
  ['上午 with 12', '明天上午12点开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['midnight', '明天凌晨12点起飞', WEDNESDAY, { date: '2026-05-07', time: '00:00', issues: [] }],
  ['half past', '明天下午3点半开会', WEDNESDAY, { time: '15:30', issues: [] }],
  ['period word with a 24-hour hour', '明天下午15点开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['evening', '后天晚上 八点十五分 看电影', WEDNESDAY, { date: '2026-05-08', time: '20:15', title: '看电影', issues: [] }],
  ['quarter hour', '明天下午三点一刻开会', WEDNESDAY, { date: null, time: null, issues: ['unsupported'] }],
  ['minute numeral that is no number', '明天下午三点零五开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['time range', '明天10:30-11:30开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['one-digit colon minutes', '明天10:3开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['hour beyond the day', '明天25:00开会', WEDNESDAY, { time: null, issues: ['unclearTime'] }],
  ['two times', '明天21点和22点', WEDNESDAY, { time: null, issues: ['multipleTimes'] }],
  ['am without a time', '明天9am开会', WEDNESDAY, { date: null, issues: ['unclearTime'] }],
  ['period word without a time', '明天下午开会', WEDNESDAY, { date: null, issues: ['unsupported', 'unclearTime'] }],
  ['time without a date', '21点开会', WEDNESDAY, { date: null, time: null, issues: ['unsupported'] }],
  ['month and day without year', '5月1日开会', WEDNESDAY, { date: null, issues: ['missingYear'] }],
  ['written date', '2026年5月1日开会', WEDNESDAY, { date: '2026-05-01', title: '开会', issues: [] }],
  ['written date with 号', '2026年12月31号 跨年', WEDNESDAY, { date: '2026-12-31', title: '跨年', issues: [] }],
  ['numeric date', '2026-5-1 开会', WEDNESDAY, { date: '2026-05-01', issues: [] }],
  ['impossible numeric date', '2026-02-30 开会', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['impossible written date', '2026年2月29日 开会', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['year 0000', '0000-01-01 开会', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['numeric date with a fraction', '2026-05-01.5 开会', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['telephone number', '电话 010-1234-5678', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['numeric date after a dot', 'v1.2026-05-01 发布', WEDNESDAY, { date: null, issues: ['invalidDate'] }],
  ['slash date', '5/1 开会', WEDNESDAY, { date: null, issues: ['unsupported'] }],
  ['weekday without prefix', '周三开会', WEDNESDAY, { date: null, issues: ['unsupported'] }],
  ['this Monday in the past', '本周一复盘', WEDNESDAY, { date: '2026-05-04', title: '复盘', issues: [] }],
  ['two dates', '今天和明天', WEDNESDAY, { date: null, issues: ['multipleDates'] }],
  ['vague day', '周末爬山', WEDNESDAY, { date: null, issues: ['unsupported'] }],
  ['approximation', '明天21点左右开会', WEDNESDAY, { time: null, issues: ['unsupported'] }],
  ['two hours ahead', '明天21点开会，提前两小时提醒', WEDNESDAY, { reminderMinutes: 120, title: '开会', issues: [] }],
  ['four weeks ahead', '明天21点开会，提前28天提醒', WEDNESDAY, { reminderMinutes: 40320, issues: [] }],
  ['reminder over the limit', '明天21点开会，提前29天提醒', WEDNESDAY,
    { date: '2026-05-07', time: '21:00', reminderMinutes: null, issues: ['reminder'] }],
  ['reminder number that is no number', '明天21点开会，提前两十分钟提醒', WEDNESDAY, { reminderMinutes: null, issues: ['reminder'] }],
  ['unread reminder phrase', '明天21点开会，提前一个小时提醒', WEDNESDAY,
    { date: '2026-05-07', time: '21:00', reminderMinutes: null, issues: ['reminder'] }],
  ['two reminder phrases', '明天21点开会，提前10分钟提醒，提前1天提醒', WEDNESDAY,
    { date: '2026-05-07', reminderMinutes: null, issues: ['reminder'] }],
  ['reminder without a date', '开会，提前半小时提醒', WEDNESDAY, { date: null, reminderMinutes: null, title: '开会', issues: [] }],
  ['zone word', '明天21点开会 北京时间', WEDNESDAY, { date: null, time: null, issues: ['timeZone'] }],
  ['UTC offset', '明天 UTC+8 21:00 开会', WEDNESDAY, { date: null, time: null, issues: ['timeZone'] }],
  ['zone name', '明天21点 America/New_York', WEDNESDAY, { date: null, issues: ['timeZone'] }],
  ['spring gap', '2026-03-29 2:30 开会', PARIS, { date: null, time: null, issues: ['dst'] }],
  ['autumn fold', '2026-10-25 2:30 开会', PARIS, { date: null, time: null, issues: ['dst'] }],
  ['local time after the calendar ends', '9999-12-31 23:30 跨年', { now: '2026-05-06T02:00:00Z', timeZone: 'America/New_York' },
    { date: null, time: null, issues: ['invalidDate'] }],
  ['local time before the calendar starts', '0001-01-01 00:30 开始', { now: '2026-05-06T02:00:00Z', timeZone: 'Asia/Tokyo' },
    { date: null, time: null, issues: ['invalidDate'] }],
  ['last minute of the calendar in UTC', '9999-12-31 23:59 跨年', { now: '2026-05-06T02:00:00Z', timeZone: 'UTC' },
    { date: '9999-12-31', time: '23:59', issues: [] }],
  ['gap in another zone is fine', '2026-03-29 2:30 开会', WEDNESDAY, { date: '2026-03-29', time: '02:30', issues: [] }],
  ['several lines', '明天21点开会\n地点：三楼会议室', WEDNESDAY, { date: '2026-05-07', time: '21:00', title: '明天21点开会', issues: [] }],
  ['first non-blank line untrimmed', '\n  \r\n 明天21点开会 \r\n细节', WEDNESDAY, { title: ' 明天21点开会 ', issues: [] }],
  ['subject line', '主题：周会\n明天 10:00 三楼', WEDNESDAY, { date: '2026-05-07', time: '10:00', title: '周会', issues: [] }],
  ['Subject in any case', 'Re: x\nSUBJECT : Weekly sync\n', WEDNESDAY, { title: 'Weekly sync', issues: [] }],
  ['empty title keeps the schedule', '明天21点', WEDNESDAY, { date: '2026-05-07', time: '21:00', title: '', issues: ['title'] }],
  ['title too long', `明天21点${'会'.repeat(201)}`, WEDNESDAY, { date: '2026-05-07', issues: ['title'] }],
  ['next Monday across the week boundary', '下周一开会', SUNDAY, { date: '2026-05-11', issues: [] }],
  ['this Monday from a Sunday', '本周一开会', SUNDAY, { date: '2026-05-04', issues: [] }],
  ['this Sunday is today', '这周日开会', SUNDAY, { date: '2026-05-10', issues: [] }],
  ['week after next', '下下周三开会', SUNDAY, { date: '2026-05-20', issues: [] }],
  ['星期天 of next week', '下星期天开会', SUNDAY, { date: '2026-05-17', issues: [] }],
  ['today in the zone, not in UTC', '今天开会', SUNDAY, { date: '2026-05-10', issues: [] }],
  ['three days on', '大后天开会', SUNDAY, { date: '2026-05-13', issues: [] }],
  ['now with a fraction just before midnight', '今天开会', { now: '2026-05-09T15:59:59.999Z', timeZone: 'Asia/Shanghai' },
    { date: '2026-05-09', issues: [] }],
  ['now with an offset', '今天开会', { now: '2026-05-10T00:30:00+08:00', timeZone: 'Asia/Shanghai' },
    { date: '2026-05-10', issues: [] }],
];

describe('parseQuickCapture', () => {
  it.each(cases)('%s: %s', (_name, text, options, expected) => {
    const result = parseQuickCapture(text, options);
    expect(result).toMatchObject(expected);
    expect(result.source).toBe(text);
    expect(result.timeZone).toBe(options.timeZone);
  });

  it('marks the recognised stretches in order', () => {
    expect(parseQuickCapture('下周三下午三点看牙，提前半小时提醒', WEDNESDAY).spans).toEqual([
      { start: 0, end: 3, uncertain: false },
      { start: 3, end: 7, uncertain: false },
      { start: 10, end: 17, uncertain: false },
    ]);
  });

  it('marks every date uncertain when there are several', () => {
    expect(parseQuickCapture('今天和明天', WEDNESDAY).spans).toEqual([
      { start: 0, end: 2, uncertain: true },
      { start: 3, end: 5, uncertain: true },
    ]);
  });

  it('cuts only certain stretches out of a one-line title', () => {
    const result = parseQuickCapture('周三下午3点开会', WEDNESDAY);
    expect(result.title).toBe('周三开会');
    expect(result.spans.map((span) => span.uncertain)).toEqual([true, false]);
  });

  it('reports each issue once, in the order found', () => {
    expect(parseQuickCapture('5月1日和6月2日 北京时间 左右', WEDNESDAY).issues).toEqual([
      'multipleDates',
      'missingYear',
      'timeZone',
      'unsupported',
    ]);
  });

  it.each([
    ['blank', '  \n\t '],
    ['too long', '会'.repeat(10_001)],
    ['NUL', '明天\u0000开会'],
  ])('refuses an unusable text: %s', (_name, text) => {
    expect(() => parseQuickCapture(text, WEDNESDAY)).toThrow(expect.objectContaining({ code: 'capture.input' }));
  });

  it('reads a text of exactly the limit', () => {
    expect(parseQuickCapture('会'.repeat(10_000), WEDNESDAY).issues).toEqual(['title']);
  });

  it('refuses a bad zone', () => {
    expect(() => parseQuickCapture('明天开会', { ...WEDNESDAY, timeZone: '+08:00' })).toThrow(
      expect.objectContaining({ code: 'INVALID_TIME_ZONE' }),
    );
  });
});
