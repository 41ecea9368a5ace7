// Quick capture over 10,000 varied sentences: the editor may parse on every keystroke,
// so one sentence should take well under a millisecond.
import { bench, describe } from 'vitest';
import { parseQuickCapture } from '../../web/src/app/capture';

const SENTENCE_COUNT = 10_000;
const OPTIONS = { now: '2026-05-06T02:00:00Z', timeZone: 'Europe/Paris' };

const DATES = ['', '今天', '明天', '后天', '大后天', '下周三', '本周一', '下下星期天', '2026-05-01', '2026年5月1日', '5月1日', '周三'];
const TIMES = ['', '9点', '21点', '下午三点半', '晚上八点十五分', '中午12点', '9:30', '10:30-11:30', '凌晨12点', '下午3点一刻'];
const TASKS = ['开会', '看牙', '交房租', '给妈妈打电话', '和团队复盘季度目标并整理会议纪要', '取快递'];
const TAILS = ['', '，提前半小时提醒', '，提前两小时提醒', '，提前1天提醒', '，记得提醒', ' 北京时间', '，大约', '\n地点：三楼会议室'];

function sentence(index: number): string {
  const pick = <T>(list: readonly T[], salt: number): T => list[(index * salt + salt) % list.length];
  return `${pick(DATES, 7)}${pick(TIMES, 11)}${pick(TASKS, 13)}${pick(TAILS, 17)}` || '开会';
}

const corpus = Array.from({ length: SENTENCE_COUNT }, (_, index) => sentence(index));

let next = 0;

describe('parseQuickCapture', () => {
  bench(`${SENTENCE_COUNT} varied sentences`, () => {
    for (const text of corpus) parseQuickCapture(text, OPTIONS);
  }, { iterations: 10, time: 0 });

  // Its hz is the number of sentences per second.
  bench('one sentence at a time', () => {
    parseQuickCapture(corpus[next], OPTIONS);
    next = (next + 1) % SENTENCE_COUNT;
  });
});
