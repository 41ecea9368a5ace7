// In-app updates and the installer download page.

import type { MessageTree } from '../messageTree';

export const updatesMessages = {
  title: '应用更新',
  current: '已经是最新版本。',
  windowsReady: '新版 {{version}} 已下载并验证。安装会关闭并重新打开应用，请先保存正在编辑的内容。现在安装吗？',
  androidReady: '新版 {{version}} 已下载并验证。请先保存正在编辑的内容，接下来按系统提示确认安装。首次更新可能需要允许 Tessavorin 安装应用。',
  install: '安装更新',
  later: '稍后',
  failed: '暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。',
  check: '检查更新',
  hint: '更新前请保存正在编辑的内容。',
  installedVersion: '当前版本：{{version}}',
  availableVersion: '可用版本：{{version}}',
  checking: '正在检查更新…',
  downloading: '正在下载更新…',
  progress: '已下载 {{percent}}%',
  ready: '更新已准备好',
  available: '有可用的新版本，检查更新即可下载并安装。',
  installing: '正在打开安装程序…',
  notes: '本次更新内容',
  idle: '可检查是否有新版本',
  offline: '当前离线，联网后可检查更新',
  unsupported: '此平台暂未提供应用内更新，请通过安装来源获取新版。',
} satisfies MessageTree;

export const downloadMessages = {
  title: '下载 Tessavorin',
  brand: 'Tessavorin',
  openWeb: '打开网页版',
  heading: '在你的设备上使用 Tessavorin',
  lead: '日历、备忘录和待办集中在一处，可以离线使用，也可以登录后在设备间同步。',
  checksum: 'SHA-256 校验值',
  windows: {
    title: 'Windows',
    system: '适用于 Windows 电脑',
    button: '下载 Windows 版',
    note: '应用内更新会自动校验安装包。',
  },
  android: {
    title: 'Android',
    system: '适用于 Android 手机',
    button: '下载 Android 版',
    note: '首次安装可能需要允许从此来源安装应用。',
  },
  linux: {
    title: 'Linux',
    system: '适用于 Linux 桌面',
    button: '下载 Linux 版',
    note: '需要图形桌面环境，本机提醒需要桌面通知服务。',
  },
  startTitle: '开始使用',
  startBody: '安装后即可在本机使用，无需注册；需要同步时再登录账号。',
  googleBody: '登录后可以连接 Google 日历，把选定的日程同步过去。',
  appleBody: '可以通过 ICS 文件与 Apple 日历交换日程。',
  about: '关于',
  privacy: '隐私政策',
  terms: '使用条款',
  packageInfo: '版本 {{version}} · {{date}}',
} satisfies MessageTree;
