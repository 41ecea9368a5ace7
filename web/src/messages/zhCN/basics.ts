// Words shared by every screen: buttons, route names, record fields, calendar views and sync states.

import type { MessageTree } from '../messageTree';

export const commonMessages = {
  save: '保存',
  cancel: '取消',
  close: '关闭',
  edit: '编辑',
  delete: '删除',
  restore: '恢复',
  retry: '重试',
  search: '搜索',
  loading: '正在加载…',
  back: '返回',
  confirm: '确认',
  clear: '清除',
  all: '全部',
  done: '完成',
  copy: '复制',
  open: '打开',
  none: '无',
  continue: '继续',
  archive: '归档',
  unarchive: '取消归档',
  download: '导出',
  undo: '撤销',
  dismiss: '忽略',
  next: '下一步',
  enabled: '已开启',
  disabled: '未开启',
} satisfies MessageTree;

export const navigationMessages = {
  today: '今天',
  calendar: '日历',
  notes: '备忘录',
  search: '搜索',
  settings: '设置',
  trash: '回收站',
  tasks: '待办',
} satisfies MessageTree;

export const recordMessages = {
  create: '新建记录',
  title: '标题',
  body: '内容',
  kind: '类型',
  event: '日程',
  note: '备忘录',
  task: '待办',
  milestone: '重要日期',
  allDay: '全天',
  start: '开始时间',
  end: '结束时间',
  dueDate: '截止日期',
  timeZone: '时区',
  noDate: '未设置日期',
  moreOptions: '更多选项',
  markComplete: '标记完成',
  count_other: '{{count}} 条记录',
} satisfies MessageTree;

export const calendarMessages = {
  month: '月',
  week: '周',
  agenda: '日程列表',
  previousPeriod: '上一时间段',
  nextPeriod: '下一时间段',
  empty: '还没有日程',
  addFirst: '添加第一条日程',
  date: '查看日期',
  backToday: '回到今天',
  more_other: '还有 {{count}} 项',
  allDay: '全天',
  untimed: '仅日期',
  noDateTasks: '不设日期的待办',
  thisWeek: '本周',
  dateHint: '选择日期查看安排，或新建记录。',
  monthItems_other: '{{count}} 项日程',
  outOfRange: '请选择 0001 年 2 月 1 日至 9999 年 11 月 30 日之间的日期。',
} satisfies MessageTree;

export const syncMessages = {
  savedLocally: '已保存在本机',
  offline: '离线，联网后自动同步',
  pending: '等待同步',
  syncing: '正在同步',
  syncedAt: '已同步 · {{time}}',
  googlePending: '等待同步到 Google',
  googleSynced: '已同步到 Google',
  reconnect: '重新连接 Google',
  connectionExpired: '登录已过期，请重新登录后继续同步',
  conflict: '有版本冲突待处理',
  keepBoth: '保留两个版本',
} satisfies MessageTree;

export const errorsMessages = {
  titleRequired: '请输入标题',
  endBeforeStart: '结束时间必须晚于开始时间',
  invalidDate: '请输入有效日期',
  invalidTimeZone: '请选择有效时区',
  saveFailed: '保存失败，请重试',
  unknown: '暂时无法完成操作，请重试',
  titleLength: '标题需要 1 至 200 个字符。',
} satisfies MessageTree;

export const settingsMessages = {
  language: '界面语言',
  dateFormat: '日期格式',
  weekStart: '每周起始日',
  timeFormat: '时间格式',
  holidayRegion: '假期地区',
  followSystem: '跟随系统',
} satisfies MessageTree;

export const accessibilityMessages = {
  mainNavigation: '主导航',
  createRecord: '新建记录',
  closeDetails: '关闭记录详情',
  openRecord: '打开记录：{{title}}',
} satisfies MessageTree;
