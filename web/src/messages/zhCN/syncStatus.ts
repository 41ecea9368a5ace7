// Version conflicts and per-record sync status.

import type { MessageTree } from '../messageTree';

export const conflictsMessages = {
  title: '版本冲突',
  hint: '这条记录在其他地方也被修改。请选择要保留的版本。',
  local: '本机版本',
  remote: '账号中的版本',
  keepLocal: 'local',
  keepRemote: 'remote',
  keepBoth: 'copy',
  deleted: '在回收站',
  resolved: '已处理版本冲突',
  count_other: '{{count}} 条记录需要处理',
  open: '处理冲突',
  active: '未删除',
} satisfies MessageTree;

export const statusMessages = {
  local: '本机',
  accountPending: '等待账号同步',
  accountSynced: '账号已收到',
  googlePending: '等待写入 Google',
  googleSynced: '已同步到 Google',
  googleConflict: 'Google 中有不同修改',
  googleFailed: 'Google 同步失败',
  syncFailed: '同步失败',
  offline: '离线',
  online: '在线',
  connecting: '正在连接…',
  localSource: '本机记录',
  readOnly: '只读',
  accountConflict: '账号版本冲突',
  offlineQueued: '离线，联网后同步',
  loginRequired: '需要重新登录',
  googleReconnect: '需要重新连接 Google',
  googleUnavailable: 'Google 同步暂不可用',
  googleAfterAccount: '同步到账号后再写入 Google',
  signIn: '登录',
  retryRecord: '重试同步',
  reconnectGoogle: '重新连接 Google',
  retryGoogle: '重试 Google 同步',
  reviewGoogle: '核对 Google 修改',
} satisfies MessageTree;
