// Record contents of snapshot rows, read once per row object.
import type { Record } from '../../record';
import { readRecordRow, type Row } from '../../store';

const contents = new WeakMap<Row, Record>();

/** The record content of a "records" row; an unchanged row object is read only once. */
export function cachedRecordContent(row: Row): Record {
  let content = contents.get(row);
  if (content === undefined) {
    content = readRecordRow(row).content;
    contents.set(row, content);
  }
  return content;
}
