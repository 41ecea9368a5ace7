import { describe, expect, it } from 'vitest';
import { DomainError } from '../errors/domainError';
import { StorageError } from '../store';
import { errorMessage } from './errorMessage';
import { translate } from './messageCatalogue';

const unknown = '暂时无法完成操作，请重试';
const tooLarge = '备份超过支持的大小或记录数量';
const invalidBackup = '备份文件无效，请选择 Tessavorin JSON 备份';

describe('errorMessage', () => {
  it.each([
    ['host storage code', { code: 'STORAGE_IO' }, '无法完成本机保存，请检查存储空间后重试'],
    ['host platform code', { code: 'WORKSPACE_INACTIVE' }, '当前工作区已改变，请重试'],
    ['record core error', new DomainError('NONEXISTENT_LOCAL_TIME', 'schedule.start'), '这个当地时间因夏令时不存在，请换一个时间'],
    ['sync service code', { code: 'INVALID_VERIFICATION_CODE', field: 'code' }, '验证码不正确或已失效，请重新获取'],
    ['sync client code', { code: 'RETRY_EXHAUSTED' }, '自动重试已暂停，请检查连接后重试'],
    ['page code', { code: 'ICS_RANGE' }, '请选择有效日期范围，最长 20 年。'],
    ['bridge code', { code: 'EXPORT_FAILED' }, '导出文件校验未通过，请重新选择保存位置。'],
    ['storage error value', new StorageError('CAS_CONFLICT', 4), '数据刚刚发生变化，请重试'],
    ['code unknown to the catalogue', { code: 'SCHOOL_DATE_INVALID' }, unknown],
    ['code that is not text', { code: 42 }, unknown],
    ['code naming a catalogue group', { code: '' }, unknown],
    ['code with a namespace separator', { code: 'a:UNKNOWN' }, unknown],
    ['object without code', { field: 'notes' }, unknown],
    ['plain thrown error', new Error('boom'), unknown],
    ['null', null, unknown],
    ['undefined', undefined, unknown],
    ['a text', 'STORAGE_IO', unknown],
    ['a shell refusal text', 'command not allowed', unknown],
  ])('reads the code: %s', (_case, error, expected) => {
    expect(errorMessage(error)).toBe(expected);
  });

  it.each([
    ['reminders.googleDate', 'INVALID_INPUT', translate('editor.googleDateReminders')],
    ['reminders.selection', 'INVALID_INPUT', '请选择最多5个提醒时间，提前分钟数为0—40320。'],
    ['title', 'INVALID_INPUT', '标题需要 1 至 200 个字符。'],
    ['import.unreleased', 'SCHEMA_UNSUPPORTED', translate('experienceCompatibility.unreleasedImport')],
    ['sync.capability', 'SCHEMA_UNSUPPORTED', translate('experienceCompatibility.serverRequired')],
    ['backup.size', 'INVALID_INPUT', tooLarge],
    ['backup.records', 'INVALID_INPUT', tooLarge],
    ['backup.version', 'INVALID_INPUT', invalidBackup],
    ['backup', 'SCHEMA_UNSUPPORTED', invalidBackup],
    ['backupSettings.theme', 'INVALID_INPUT', invalidBackup],
    ['title.extra', 'INVALID_INPUT', '请检查填写的内容'],
    ['toString', 'INVALID_INPUT', '请检查填写的内容'],
  ])('reads field %s before code %s', (field, code, expected) => {
    expect(errorMessage(new DomainError(code, field))).toBe(expected);
  });

  it('reads a storage error with an unknown code as STORAGE_IO', () => {
    const error = Object.assign(new StorageError('STORAGE_BUSY'), { code: 'DISK_GONE' });
    expect(errorMessage(error)).toBe('无法完成本机保存，请检查存储空间后重试');
  });

  it('never throws, whatever it is given', () => {
    const hostile = new Proxy({}, { get: () => { throw new Error('trap'); } });
    const unprintable = { code: { toString: () => { throw new Error('no text'); } } };
    expect(errorMessage(hostile)).toBe(unknown);
    expect(errorMessage(unprintable)).toBe(unknown);
    expect(errorMessage({ code: Symbol('x') })).toBe(unknown);
  });
});
