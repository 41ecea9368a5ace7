// Markdown export, backups in several files, calendar import and backup compatibility.

import type { MessageTree } from '../messageTree';

export const exportMessages = {
  title: 'Tessavorin 记录',
  exportedAt: '导出时间',
  type: '类型',
  date: '日期与时间',
  tags: '标签',
  location: '地点',
  links: '链接',
  status: '状态',
  active: '进行中',
  completed: '已完成',
  archived: '已归档',
  deleted: '在回收站',
  icsSkipped_other: '有 {{count}} 条记录未写入 ICS 文件：{{names}}。其余记录已导出。',
  icsSkippedReason: {
    calendarEnd: '结束日期或重复截止日超出日历支持的最后日期',
    timeZone: '时区不在内置时区数据中',
  },
  icsSkippedSeparator: '；',
} satisfies MessageTree;

export const backupPartsMessages = {
  title: '分批导出完整备份',
  summary: '共 {{count}} 条记录，分为 {{parts}} 个备份文件。请逐份导出。',
  snapshotHint: '这些文件来自同一次固定快照，包含回收站。关闭列表后重新导出，会生成新的快照和文件名。',
  restoreHint: '恢复时逐个选择文件，分别预览并确认新增副本。每个文件独立完成恢复；已恢复的文件不要重复导入，以免新增重复副本。',
  progress: '已导出 {{done}} / {{total}} 个文件',
  part: '第 {{number}} 份 · {{count}} 条记录',
  deleted: '含 {{count}} 条回收站记录',
  download: '导出第 {{number}} 份',
  downloadAgain: '重新导出第 {{number}} 份',
  saved: '已导出',
} satisfies MessageTree;

export const migrationMessages = {
  title: '迁移其他日历',
  hint: '从其他日历应用导出的 .ics 文件可以导入为 Tessavorin 日程。',
  googleHelp: 'Google 日历：在电脑网页版进入“设置 → 导入和导出 → 导出”。若下载的是 ZIP，请先解压，再逐个选择其中的 .ics 文件。',
  scope: '导入范围',
  from: '导入范围开始日期',
  through: '导入范围结束日期',
  timeZone: '没有时区标记的时间按 {{zone}} 解释；可先在常规设置修改时区。',
  choose: '选择 .ics 文件并预览',
  working: '处理中…',
  preview: '日历迁移预览',
  count_other: '将新增 {{count}} 条日程。',
  duplicates_other: '已跳过 {{count}} 条内容完全相同的日程。',
  excluded_other: '{{count}} 条已取消或不在日期范围内，未纳入导入。',
  recurring_other: '{{count}} 个重复系列将展开为独立日程。',
  unsupported_other: '{{count}} 条日程或重复系列无法完整解析，本次不会导入。请取消并检查原文件，或确认仅导入下列可用日程。',
  metadata: '会议参与者、附件、提醒及日历内的非日程内容不会迁移。标题、正文、地点和日期时间会保留。',
  noWriteback: '导入不修改原日历，也不会自动写回 Google，避免产生重复。需要时可在单条日程中启用 Google 同步。',
  destination: '保存到当前空间：{{workspace}}。',
  guest: '本机访客空间（尚未同步到账户）',
  confirm: '确认导入',
  untitled: '未命名日程',
  done_other: '已导入 {{count}} 条日程',
  autoHint: '选择日历文件，自动识别每条日程的时间；默认导入文件中的全部有限日程。',
  filter: '只导入指定日期范围',
  infiniteHint: '文件包含没有结束日期的重复日程。请选择这些重复日程要展开的日期范围；其他日程仍完整导入。',
  expand: '展开重复日程并预览',
  recurringSnapshot: '重复日程将导入为独立日程快照，不会持续读取原文件。',
  details: '查看排除和未识别原因',
  detailsLimit: '最多展示前100项明细。',
  gapDropped_other: '{{count}} 次重复日程落在夏令时跳过的时间，当天不存在该时刻，未纳入导入。',
  reason: {
    outsideRange: '不在导入范围内',
    cancelled: '原日程已取消',
    unsupported: '格式、时区或重复规则暂不支持',
  },
} satisfies MessageTree;

export const experienceCompatibilityMessages = {
  includeSettings: 'JSON 备份包含外观、日历组合、保存的筛选和时间预算（不含草稿）',
  restoreSettings: '同时恢复备份中的外观、日历组合、筛选和时间预算',
  externalRelations: '有 {{count}} 个关联目标不在此文件中，导入副本时将移除这些关联；原记录不受影响。',
  attachmentReferences: '此 JSON 文件仅含附件信息，不含文件本身。导入后需重新提供附件文件。',
  remoteLegacy: '账号中的版本来自旧版应用，不含外观、关联等高级信息；保留该版本会丢失这些内容。',
  serverRequired: '请先联网连接支持新功能的服务器，再保存高级设置。已有内容仍保留在本机。',
  unreleasedImport: '此备份含尚未开放的高级记录或设置。高级记录暂时不能导入；若仅有高级设置，可不勾选恢复这些设置后导入普通记录。原文件不会修改。',
} satisfies MessageTree;
