import { describe, expect, it } from 'vitest';
import { createMessageCatalogue, messageCatalogue, translate } from './messageCatalogue';

describe('translate', () => {
  it.each([
    ['plural with count 0', 'record.count', { count: 0 }, '0 条记录'],
    ['plural with count 1', 'record.count', { count: 1 }, '1 条记录'],
    ['plural with many', 'record.count', { count: 12 }, '12 条记录'],
    ['base key of a plural', 'calendar.more', { count: 2 }, '还有 2 项'],
    ['plural key asked for itself', 'calendar.more_other', { count: 2 }, '还有 2 项'],
    ['plural key without a count', 'calendar.monthItems_other', {}, '{{count}} 项日程'],
    ['count that is not a number', 'record.count', { count: '3' }, 'record.count'],
    ['missing key', 'calendarLayers.days.d31', {}, 'calendarLayers.days.d31'],
    ['group without a text', 'calendarLayers.festivals', {}, 'calendarLayers.festivals'],
    ['path through a text', 'common.save.more', {}, 'common.save.more'],
    ['missing placeholder kept as written', 'accessibility.openRecord', {}, '打开记录：{{title}}'],
    ['present but undefined placeholder', 'accessibility.openRecord', { title: undefined }, '打开记录：'],
    ['markup inserted unchanged', 'accessibility.openRecord', { title: '<b>a & "b"</b>' }, '打开记录：<b>a & "b"</b>'],
    ['values turned into text', 'backupParts.progress', { done: 2, total: 3 }, '已导出 2 / 3 个文件'],
    ['several placeholders', 'schoolHolidays.boundaryLabel', { name: '秋假', kind: '假期中', scopes: 'A 区' }, '秋假，假期中，A 区'],
  ])('%s', (_case, key, values, expected) => {
    expect(translate(key, values)).toBe(expected);
  });

  it('ignores spaces inside the braces of a placeholder', () => {
    const catalogue = createMessageCatalogue('zh-CN');
    catalogue.addResource('zh-CN', 'translation', 'probe.spaced', '[{{ name }}]');
    expect(catalogue.t('probe.spaced', { name: 'x', interpolation: { escapeValue: false } })).toBe('[x]');
  });

  it('falls back to zh-CN from the empty en and fr trees', () => {
    expect(messageCatalogue.t('common.save', { lng: 'en' })).toBe('保存');
    expect(messageCatalogue.t('common.save', { lng: 'fr' })).toBe('保存');
  });

  it('keeps zh-CN whatever tag the catalogue is created with', () => {
    expect(createMessageCatalogue('fr-FR').language).toBe('zh-CN');
    expect(messageCatalogue.language).toBe('zh-CN');
  });

  it('answers a text without values from memory and fills values at every lookup', () => {
    expect(translate('navigation.calendar')).toBe(translate('navigation.calendar'));
    expect(translate('accessibility.openRecord', { title: '甲' })).toBe('打开记录：甲');
    expect(translate('accessibility.openRecord', { title: '乙' })).toBe('打开记录：乙');
    expect(translate('accessibility.openRecord')).toBe('打开记录：{{title}}');
    expect(translate('accessibility.openRecord', { title: '丙' })).toBe('打开记录：丙');
  });

  it('knows which keys have a text', () => {
    expect(messageCatalogue.exists('errorCode.STORAGE_IO')).toBe(true);
    expect(messageCatalogue.exists('errorCode.SCHOOL_DATE_INVALID')).toBe(false);
  });
});
