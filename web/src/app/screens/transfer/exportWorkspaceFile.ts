// The export card's action: the workspace as a JSON backup, a Markdown file or a calendar file.
import type { AppController } from '../../controller/appController';
import { saveTextFile } from '../../../shell/textFiles';
import { translate } from '../../../messages';
import { isJsonObject } from '../../../record/objectKeys';
import type { Preferences } from '../../../store';
import type { IcsExport } from '../../../transfer/exportIcs';
import { parseExperienceBackupSettings } from '../../../transfer/experienceSettings';
import type { ExportPlan } from '../../../transfer/jsonBackup';
import type { MarkdownLabels } from '../../../transfer/markdownExport';

export type ExportFormat = 'json' | 'md' | 'ics';

const mediaTypes: { [format in ExportFormat]: string } = {
  json: 'application/json',
  md: 'text/markdown;charset=utf-8',
  ics: 'text/calendar;charset=utf-8',
};

const experienceNamespaces = ['experienceView', 'calendarSets', 'savedQueries', 'budgets'] as const;

/** "tessavorin-" + the UTC date of the instant + "." + the extension. */
export function exportFileName(instant: string, format: ExportFormat): string {
  return `tessavorin-${instant.slice(0, 10)}.${format}`;
}

/** The display preferences a backup carries: the preferences without the entry defaults. */
export function backupPreferences(preferences: Preferences): { [member: string]: unknown } {
  const { defaultDurationMinutes: _duration, defaultReminderMinutes: _reminder, defaultReminders: _reminders, ...display } = preferences;
  return display;
}

/** The experience namespaces of the workspace settings a backup may carry (those present). */
export function backupExperienceNamespaces(settings: unknown): { [namespace: string]: unknown } {
  const experience: { [namespace: string]: unknown } = {};
  if (!isJsonObject(settings)) return experience;
  for (const name of experienceNamespaces) if (Object.hasOwn(settings, name)) experience[name] = settings[name];
  return experience;
}

export function markdownLabels(): MarkdownLabels {
  return {
    title: translate('export.title'),
    types: {
      event: translate('record.event'),
      note: translate('record.note'),
      task: translate('record.task'),
      milestone: translate('record.milestone'),
    },
    body: translate('record.body'),
    location: translate('export.location'),
    tags: translate('export.tags'),
    links: translate('export.links'),
    schedule: translate('export.date'),
    deleted: translate('export.deleted'),
  };
}

/** The notice naming how many records a calendar file left out and why; null when none. */
export function icsSkippedNotice(skipped: IcsExport['skipped']): string | null {
  if (skipped.length === 0) return null;
  const reasons = [...new Set(skipped.map((entry) => entry.reason))].sort();
  return translate('export.icsSkipped_other', {
    count: skipped.length,
    names: reasons.map((reason) => translate(`export.icsSkippedReason.${reason}`)).join(translate('export.icsSkippedSeparator')),
  });
}

export interface ExportOptions {
  /** The card's switch: the JSON backup carries the experience settings. */
  includeSettings: boolean;
  /** Shows a plan of several parts (the parts dialog). */
  openParts: (plan: ExportPlan) => void;
  /** Told which records a calendar file left out (an empty list when none). */
  onSkipped?: (skipped: IcsExport['skipped']) => void;
  save?: typeof saveTextFile;
  now?: () => string;
}

/** Exports the open workspace in one format; failures reject for the screen's error banner. */
export async function exportWorkspaceFile(app: AppController, format: ExportFormat, options: ExportOptions): Promise<void> {
  const state = app.getSnapshot();
  const records = state.records;
  if (records.length === 0 && format !== 'json') {
    app.notify(translate('settingsPage.noRecordsExport'));
    return;
  }
  const transfer = await import('../../../transfer/transferModule');
  const now = (options.now ?? (() => new Date().toISOString()))();
  let text: string;
  if (format === 'json') {
    const experience = options.includeSettings ? parseExperienceBackupSettings(backupExperienceNamespaces(state.snapshot?.settings ?? null)) : undefined;
    const plan = transfer.createJsonExportPlan(records, backupPreferences(state.prefs), now, experience);
    if (plan.parts.length > 1) {
      options.openParts(plan);
      return;
    }
    text = plan.parts[0].content;
  } else if (format === 'ics') {
    const exported = await transfer.exportIcs(records, { exportedAt: now });
    text = exported.text;
    options.onSkipped?.(exported.skipped);
  } else {
    text = transfer.exportMarkdown(records, markdownLabels());
  }
  const saved = await (options.save ?? saveTextFile)(exportFileName(now, format), text, mediaTypes[format]);
  if (saved) app.notify(translate('settingsPage.exportDone'));
}
