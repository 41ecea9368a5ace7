// Labels handed to the home-screen widget.

import type { MessageTree } from '../messageTree';

export const widgetMessages = {
  todayName: '今天',
  upcomingName: '接下来',
  monthName: '月历',
  todayDescription: '今天的日期和下一项安排',
  upcomingDescription: '接下来的几项安排',
  monthDescription: '整月日历，每天显示安排',
  today: '今天',
  tomorrow: '明天',
  empty: '暂无安排',
  emptyToday: '今天没有安排',
  signedOut: '登录后显示日程',
  refresh: '打开 Tessavorin 更新',
  create: '新建日程',
  settingsTitle: '桌面小组件',
  settingsHint: '长按手机桌面空白处，选择“小组件”，找到 Tessavorin：今天、接下来、月历三种尺寸。',
  showTitles: '在小组件上显示日程标题',
  showTitlesHint: '关闭后不显示标题，只显示时间和数量。',
  listSeparator: '，',
} satisfies MessageTree;
