// The search screen, the today page's task groups and the series scope question.

import type { MessageTree } from '../messageTree';

export const searchPageMessages = {
  hint: '在当前工作区的标题、内容、地点和标签中查找。',
  label: '搜索记录',
  placeholder: '输入关键词',
  type: '类型',
  tag: '标签',
  status: '状态',
  active: '未归档',
  completed: '已完成',
  archived: '已归档',
  allStatus: '全部状态',
  clearFilters: '清除筛选',
  clearQuery: '清除搜索内容',
  empty: '没有找到匹配的记录',
  emptyHint: '换个关键词，或清除筛选后再试。',
  idle: '输入关键词开始搜索',
  idleHint: '也可以按类型、状态或标签筛选。',
  results_other: '找到 {{count}} 条记录',
  localHint: '搜索只在本机进行，不会发送内容。',
  allTags: '全部标签',
} satisfies MessageTree;

export const todayTasksMessages = {
  overdue: '已逾期待办',
  dueToday: '今天到期待办',
  unscheduled: '未安排日期',
  upcoming: '未来待办',
  empty: '暂无待办',
} satisfies MessageTree;

export const seriesMessages = {
  title: '修改哪些重复日程？',
  hint: '单次修改会独立保存该日程；后续日程继续重复。修改这次及以后会创建新的重复系列，之前的安排保留。',
  one: '仅这一次',
  following: '这次及以后',
  all: '整个当前系列',
} satisfies MessageTree;
