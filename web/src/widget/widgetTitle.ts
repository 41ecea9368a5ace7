// Item titles as the widget shows them: the first line, cleaned and cut, or the kind's name.
import { translate } from '../messages/messageCatalogue';
import type { WidgetTone } from './widgetSnapshot';

export const WIDGET_TITLE_LENGTH = 40;

const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;
const SPACE_RUN = /[\u0020\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]+/g;
const EDGE_SPACE = /^ | $/g;

/** The title's first line with control characters as spaces, spaces collapsed and trimmed, at most 40 code points. */
export function widgetItemTitle(title: string): string {
  const lineEnd = title.indexOf('\n');
  let line = lineEnd < 0 ? title : title.slice(0, lineEnd > 0 && title[lineEnd - 1] === '\r' ? lineEnd - 1 : lineEnd);
  line = line.replace(CONTROL, ' ').replace(SPACE_RUN, ' ').replace(EDGE_SPACE, '');
  const codePoints = Array.from(line);
  return codePoints.length > WIDGET_TITLE_LENGTH ? `${codePoints.slice(0, WIDGET_TITLE_LENGTH - 1).join('')}\u2026` : line;
}

/** The catalogue's name of an item's kind; a Google event reads as an event. */
export function widgetPlaceholderTitle(tone: WidgetTone): string {
  return translate(`record.${tone === 'google' ? 'event' : tone}`);
}

/** The title an item shows: its own when titles are shown and it has one, else the kind's name. */
export function widgetDisplayTitle(title: string, tone: WidgetTone, showTitles: boolean): string {
  const shown = showTitles ? widgetItemTitle(title) : '';
  return shown === '' ? widgetPlaceholderTitle(tone) : shown;
}
