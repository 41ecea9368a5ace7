import { execFileSync } from 'node:child_process';
import { describe, expect, it } from 'vitest';
import { eventRecord, failure, OTHER_ID } from '../record/testRecords';
import { escapeMarkdown, exportMarkdown, type MarkdownLabels } from './markdownExport';

const LABELS: MarkdownLabels = {
  title: 'Tessavorin 记录',
  types: { event: '日程', note: '备忘录', task: '待办', milestone: '重要日期' },
  body: '内容',
  location: '地点',
  tags: '标签',
  links: '链接',
  schedule: '日期与时间',
  deleted: '在回收站',
};

/** HTML from the reference CommonMark renderer (Debian's cmark). */
function render(markdown: string): string {
  return execFileSync('cmark', ['--to', 'html'], { input: markdown, encoding: 'utf8' });
}

function textOf(html: string): string {
  return html
    .replace(/<[^>]+>/g, '')
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

/** The text inside each element of a tag, in document order. */
function elements(html: string, tag: string): string[] {
  return [...html.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))].map((match) => textOf(match[1]));
}

const tricky = [
  '# not a heading *nor* _emphasis_ [link](https://x.test) `code` <b>bold</b> &amp; \\ {a} (b) + c. d! e|f ~g~ h-i',
  '1. not a list',
  '- not an item',
  '> not a quote',
  '***',
  '<!-- comment -->',
  'Tom & Jerry &copy;',
  'a\\',
];

describe('escapeMarkdown', () => {
  it('escapes entities first, then the punctuation', () => {
    expect(escapeMarkdown('a&<b>*2026-01-01.5')).toBe('a&amp;&lt;b&gt;\\*2026\\-01\\-01\\.5');
    expect(escapeMarkdown('colon: space')).toBe('colon: space');
  });

  it.each(tricky)('renders %j as its own text through CommonMark', (text) => {
    const html = render(`${escapeMarkdown(text)}\n`);
    expect(elements(html, 'p')).toEqual([text]);
  });
});

describe('exportMarkdown', () => {
  it('writes titles, tags and locations that render as their own text', () => {
    const record = eventRecord({
      title: tricky[0],
      tags: ['#tag', 'a_b', '[x]'],
      location: '**Room** <5>',
      links: ['https://example.com/a_(b)?c=*d*'],
      body: 'first\n===\n    four spaces\n\tand a tab\nlast',
    });
    const html = render(exportMarkdown([record], LABELS));
    expect(elements(html, 'h1')).toEqual([LABELS.title]);
    expect(elements(html, 'h2')).toEqual([tricky[0]]);
    expect(elements(html, 'h3')).toEqual(['内容', '链接']);
    expect(elements(html, 'li')).toEqual(['https://example.com/a_(b)?c=*d*']);
    expect(html).not.toMatch(/<pre>|<h1>first/);
    expect(elements(html, 'p')).toEqual([
      '日程',
      '日期与时间: 2026-03-02T01:00:00Z / 2026-03-02T02:00:00Z (Asia/Shanghai)',
      'first\n===\n    four spaces\n\tand a tab\nlast',
      '地点: **Room** <5>',
      '标签: #tag, a_b, [x]',
    ]);
  });

  it('keeps a title with line breaks in its heading, the breaks read as spaces', () => {
    const titles = ['第一行\n第二行', 'Windows\r\nline', 'old Mac\rline', 'under\n===', 'a\n    code', 'list\n- item'];
    const records = titles.map((title, index) => eventRecord({ id: `10000000-0000-4000-8000-00000000000${index}`, title }));
    const html = render(exportMarkdown(records, LABELS));
    expect(elements(html, 'h2')).toEqual(['第一行 第二行', 'Windows line', 'old Mac line', 'under ===', 'a     code', 'list - item']);
    expect(html).not.toMatch(/<pre>|<ul>|<h1>under/);
  });

  it('writes deleted records and every schedule kind, leaving out empty sections', () => {
    const note = eventRecord({
      id: OTHER_ID,
      kind: 'note',
      title: 'Plain',
      schedule: { kind: 'none' },
      google: { enabled: false, includeBody: false, includeLocation: false },
      deletedAt: '2026-02-01T10:00:00.5Z',
    });
    const allDay = eventRecord({ kind: 'milestone', schedule: { kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-04' }, google: { enabled: false, includeBody: false, includeLocation: false } });
    expect(exportMarkdown([note, allDay], LABELS)).toBe(
      [
        '# Tessavorin 记录', '',
        '## Plain', '', '备忘录', '', '在回收站: 2026\\-02\\-01T10:00:00\\.5Z', '',
        '## 会议', '', '重要日期', '', '日期与时间: 2026\\-05\\-01 / 2026\\-05\\-04', '',
      ].join('\n') + '\n',
    );
  });

  it('refuses an invalid record', () => {
    expect(failure(() => exportMarkdown([eventRecord({ title: '' })], LABELS))).toEqual({ code: 'INVALID_INPUT', field: 'title' });
  });
});
