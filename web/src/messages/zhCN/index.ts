// The whole Simplified Chinese catalogue, namespaces in catalogue order.

import { nativeMessages, accountMessages } from './account';
import { appMessages } from './app';
import { commonMessages, navigationMessages, recordMessages, calendarMessages, syncMessages, errorsMessages, settingsMessages, accessibilityMessages } from './basics';
import { calendarLayersMessages, holidayUpdatesMessages } from './calendarLayers';
import { editorMessages } from './editor';
import { errorCodeMessages } from './errorCodes';
import { experienceAppearanceMessages, continuityMessages, captureMessages } from './experience';
import { googleRecoveryMessages, googleInboundMessages, googleWriteMessages } from './google';
import { searchPageMessages, todayTasksMessages, seriesMessages } from './lists';
import { schoolHolidaysMessages } from './schoolHolidays';
import { settingsPageMessages, entryDefaultsMessages } from './settings';
import { conflictsMessages, statusMessages } from './syncStatus';
import { exportMessages, backupPartsMessages, migrationMessages, experienceCompatibilityMessages } from './transfer';
import { updatesMessages, downloadMessages } from './updates';
import { widgetMessages } from './widget';
import type { MessageTree } from '../messageTree';

export const zhCN = {
  common: commonMessages,
  navigation: navigationMessages,
  record: recordMessages,
  calendar: calendarMessages,
  sync: syncMessages,
  errors: errorsMessages,
  settings: settingsMessages,
  accessibility: accessibilityMessages,
  app: appMessages,
  editor: editorMessages,
  searchPage: searchPageMessages,
  settingsPage: settingsPageMessages,
  conflicts: conflictsMessages,
  status: statusMessages,
  errorCode: errorCodeMessages,
  export: exportMessages,
  googleRecovery: googleRecoveryMessages,
  backupParts: backupPartsMessages,
  native: nativeMessages,
  account: accountMessages,
  updates: updatesMessages,
  migration: migrationMessages,
  googleInbound: googleInboundMessages,
  todayTasks: todayTasksMessages,
  series: seriesMessages,
  entryDefaults: entryDefaultsMessages,
  calendarLayers: calendarLayersMessages,
  experienceAppearance: experienceAppearanceMessages,
  holidayUpdates: holidayUpdatesMessages,
  experienceCompatibility: experienceCompatibilityMessages,
  continuity: continuityMessages,
  capture: captureMessages,
  schoolHolidays: schoolHolidaysMessages,
  download: downloadMessages,
  googleWrite: googleWriteMessages,
  widget: widgetMessages,
} satisfies MessageTree;
