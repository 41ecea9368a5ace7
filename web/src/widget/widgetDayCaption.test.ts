import { expect, test } from 'vitest';
import type { DayLayers, LayerAnnotation } from '../layers/dayAnnotations';
import { dayAnnotations } from '../layers/pageLayers';
import { widgetDayCaption } from './widgetDayCaption';
import { testPrefs } from './widgetTestInput';

const lunar = { year: 2028, month: 5, day: 12, leap: false };
const holiday = (region: 'CN' | 'FR', festival: string): LayerAnnotation => ({ region, kind: 'holiday', festival } as LayerAnnotation);
const caption = (layers: DayLayers) => widgetDayCaption('2028-06-05', testPrefs, () => layers);

test.each([
  ['a holiday wins over a festival', { lunar, annotations: [{ region: 'CN', kind: 'festival', festival: 'dragonBoat' }, holiday('CN', 'labour')] }, ['劳动节', 'holidayCn', '劳动节']],
  ['a festival alone', { lunar, annotations: [{ region: 'CN', kind: 'festival', festival: 'dragonBoat' }] }, ['端午节', 'holidayCn', '端午节']],
  ['a French holiday', { lunar: null, annotations: [holiday('FR', 'bastille')] }, ['法国国庆日', 'holidayFr', '法国国庆日']],
  ['a working day shows 班 with the lunar date', { lunar, annotations: [{ region: 'CN', kind: 'workday', festival: 'labour' }] }, ['班', 'work', '五月十二']],
  ['a plain lunar day', { lunar, annotations: [] }, ['十二', 'plain', '五月十二']],
  ['the first day of a leap month', { lunar: { year: 2028, month: 4, day: 1, leap: true }, annotations: [] }, ['闰四月', 'plain', '闰四月初一']],
  ['no layers', { lunar: null, annotations: [] }, ['', 'plain', '']],
] as [string, DayLayers, string[]][])('%s', (_name, layers, [text, tone, detail]) => {
  expect(caption(layers)).toEqual({ caption: text, captionTone: tone, detail });
});

test('failing layers give an empty plain caption', () => {
  expect(widgetDayCaption('2028-06-05', testPrefs, () => { throw new Error('no data'); })).toEqual({ caption: '', captionTone: 'plain', detail: '' });
});

test('the page\'s layers: the Spring Festival of 2026', () => {
  expect(widgetDayCaption('2026-02-17', testPrefs, dayAnnotations)).toMatchObject({ caption: '春节', captionTone: 'holidayCn' });
});
