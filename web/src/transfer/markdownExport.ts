// The Markdown export of a workspace's records: a file for reading, never read back.
import type { RecordKind } from '../record';
import { validateRecord, type Record, type Schedule } from '../record';

/** The texts the writer puts around the records; given by the caller. */
export interface MarkdownLabels {
  title: string;
  types: { [kind in RecordKind]: string };
  body: string;
  location: string;
  tags: string;
  links: string;
  schedule: string;
  deleted: string;
}

const specialCharacters = /[\\`*_{}[\]()#+.!|~-]/g;

/** The text with HTML's three specials as entities and Markdown's punctuation backslash-escaped. */
export function escapeMarkdown(text: string): string {
  return text
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replace(specialCharacters, (character) => `\\${character}`);
}

const setextUnderline = /^ {0,3}=+[ \t]*$/;
const indentedCode = /^(?: {4}| {0,3}\t)/;

/**
 * Escaped text whose lines Markdown would otherwise read as structure: an "=" underline
 * would make the line above a heading, and four leading spaces a code block. The first
 * character of such a line becomes a character reference, which shows the same text.
 */
function escapedLines(text: string): string {
  return escapeMarkdown(text)
    .split('\n')
    .map((line) => {
      if (setextUnderline.test(line)) return line.replace('=', '&#61;');
      if (indentedCode.test(line)) return `&#${line.charCodeAt(0)};${line.slice(1)}`;
      return line;
    })
    .join('\n');
}

const lineBreaks = /\r\n|\r|\n/g;

/** Escaped text for a one-line heading: its line breaks become spaces. */
function headingText(text: string): string {
  return escapeMarkdown(text.replace(lineBreaks, ' '));
}

function scheduleText(schedule: Schedule): string | null {
  switch (schedule.kind) {
    case 'none':
      return null;
    case 'date':
      return schedule.date;
    case 'allDay':
      return `${schedule.startDate} / ${schedule.endDateExclusive}`;
    case 'timed':
      return `${schedule.start} / ${schedule.end} (${schedule.timeZone})`;
  }
}

function recordLines(record: Record, labels: MarkdownLabels): string[] {
  const lines = [`## ${headingText(record.title)}`, '', escapeMarkdown(labels.types[record.kind]), ''];
  if (record.deletedAt !== null) lines.push(`${escapeMarkdown(labels.deleted)}: ${escapeMarkdown(record.deletedAt)}`, '');
  const when = scheduleText(record.schedule);
  if (when !== null) lines.push(`${escapeMarkdown(labels.schedule)}: ${escapeMarkdown(when)}`, '');
  if (record.body !== '') lines.push(`### ${escapeMarkdown(labels.body)}`, '', escapedLines(record.body), '');
  if (record.location !== '') lines.push(`${escapeMarkdown(labels.location)}: ${escapedLines(record.location)}`, '');
  if (record.tags.length > 0) lines.push(`${escapeMarkdown(labels.tags)}: ${record.tags.map(escapeMarkdown).join(', ')}`, '');
  if (record.links.length > 0) {
    lines.push(`### ${escapeMarkdown(labels.links)}`, '', ...record.links.map((link) => `- ${escapeMarkdown(link)}`), '');
  }
  return lines;
}

/** The records (deleted ones included, in the given order) as one Markdown text ending with a line feed. */
export function exportMarkdown(records: readonly unknown[], labels: MarkdownLabels): string {
  const checked = records.map((record) => validateRecord(record));
  const lines = [`# ${escapeMarkdown(labels.title)}`, ''];
  for (const record of checked) lines.push(...recordLines(record, labels));
  return `${lines.join('\n')}\n`;
}
