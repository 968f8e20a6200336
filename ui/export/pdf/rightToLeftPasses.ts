// A report in the standard faces draws Latin-1 text only (user text passes
// the report's filter, the rest is our own), so it holds no right-to-left
// letter: the writer's Unicode reordering pass and its Arabic shaping give
// each text back unchanged. In WebKit they took most of the time of every
// text drawn, so such a report's document goes without them. A report with
// an embedded font for other scripts keeps both, and has its texts reordered
// from the logical order in which they were typed.

import type { jsPDF } from 'jspdf';

import { handlersCalling, wrapHandlers, writerEvents } from './writerEvents';

/** Tokens of the document's reordering handlers. */
export function bidiHandlers(doc: jsPDF): string[] {
  return handlersCalling(doc, 'postProcessText', 'doBidiReorder');
}

/** Tokens of the document's Arabic shaping handlers: the writer's own `processArabic`. */
export function arabicHandlers(doc: jsPDF): string[] {
  const shaping = (doc as unknown as { processArabic?: unknown }).processArabic;
  const handlers = writerEvents(doc).getTopics().preProcessText ?? {};
  return Object.keys(handlers).filter((token) => handlers[token]![0] === shaping);
}

// The writer takes a text as being in visual order unless told otherwise,
// which leaves a line of right-to-left text alone (a Hebrew name in a table
// cell) drawn backwards; every text of the report is in logical order.
const LOGICAL_ORDER = { isInputVisual: false, isOutputVisual: true, isInputRtl: false, isOutputRtl: false };

export function reorderFromLogicalOrder(doc: jsPDF): void {
  wrapHandlers(doc, 'postProcessText', bidiHandlers(doc), (reorder) => (payload) => {
    const text = payload as { options?: Record<string, unknown> };
    text.options = { ...text.options, ...LOGICAL_ORDER };
    reorder(text);
  });
}

export function dropRightToLeftPasses(doc: jsPDF): void {
  const events = writerEvents(doc);
  for (const token of [...bidiHandlers(doc), ...arabicHandlers(doc)]) events.unsubscribe(token);
}
