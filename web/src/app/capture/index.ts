// Quick capture: a Chinese sentence or pasted e-mail read into a candidate record.
export { parseQuickCapture, MAX_CAPTURE_LENGTH, CAPTURE_INPUT_ERROR } from './parseQuickCapture';
export { parseChineseNumber } from './chineseNumber';
export { captureIssueKey } from './captureIssueKey';
export { MAX_REMINDER_MINUTES } from './scanReminder';
export { MAX_TITLE_LENGTH } from './captureTitle';
export { CAPTURE_ISSUES } from './captureTypes';
export type {
  CaptureIssue,
  CaptureSpan,
  QuickCaptureOptions,
  QuickCaptureResult,
} from './captureTypes';
