// The import and export functions the settings screen loads on first use.
export { previewJsonImport } from './backupPreview';
export { exportIcs } from './exportIcs';
export { createJsonExportPlan } from './jsonBackup';
export { exportMarkdown } from './markdownExport';
