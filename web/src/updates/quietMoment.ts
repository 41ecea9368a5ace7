// Whether the user can be asked something now: the page is visible and nothing is being edited.

/** What `isQuietMoment` reads of the document. */
export interface QuietMomentDocument {
  readonly visibilityState: DocumentVisibilityState;
  querySelector(selectors: string): unknown;
}

const busySelector = 'dialog[open], input:focus, textarea:focus, [contenteditable=true]:focus';

/** True when the page is visible and no dialog is open and no field has the focus. */
export function isQuietMoment(doc: QuietMomentDocument = document): boolean {
  return doc.visibilityState === 'visible' && doc.querySelector(busySelector) === null;
}
