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
const LOGICAL_ORDER = { isInputVisual: false, isOutputVisual: true, isOutputRtl: false };

const FIRST_LETTER = /\p{L}/u;
const RIGHT_TO_LEFT_LETTER = /[\p{Script=Hebrew}\p{Script=Arabic}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}]/u;

/**
 * Whether a text's first letter is of a right-to-left script: such a text is
 * a right-to-left paragraph, whose end (where a cut name has its "...") is on
 * the left, as in any reader.
 */
export function startsRightToLeft(text: string): boolean {
  const first = FIRST_LETTER.exec(text)?.[0];
  return first !== undefined && RIGHT_TO_LEFT_LETTER.test(first);
}

type TextLines = string | (string | [string, ...unknown[]])[];

const firstLine = (text: TextLines): string => {
  if (typeof text === 'string') return text;
  const line = text[0];
  return typeof line === 'string' ? line : (line?.[0] ?? '');
};

const RIGHT_TO_LEFT_TEXT = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;

/** Whether the text holds a letter (or a form) of a right-to-left script. */
export function hasRightToLeft(text: string): boolean {
  return RIGHT_TO_LEFT_TEXT.test(text);
}

const linesOf = (text: TextLines): string[] =>
  typeof text === 'string' ? [text] : text.map((line) => (typeof line === 'string' ? line : line[0]));

/**
 * Keeps the writer's passes for the texts that need them: the reordering, from
 * logical order, and the Arabic shaping run on a text with right-to-left
 * letters only; any other text they would give back unchanged, at a cost
 * that doubled the time of a report in Cyrillic.
 */
export function keepRightToLeftPasses(doc: jsPDF): void {
  const onlyForRightToLeft = (pass: (...args: unknown[]) => unknown) => (payload: unknown) => {
    const text = payload as { text: TextLines };
    if (linesOf(text.text).some(hasRightToLeft)) pass(payload);
  };
  wrapHandlers(doc, 'preProcessText', arabicHandlers(doc), onlyForRightToLeft);
  wrapHandlers(doc, 'postProcessText', bidiHandlers(doc), (reorder) =>
    onlyForRightToLeft((payload) => {
      const text = payload as { text: TextLines; options?: Record<string, unknown> };
      // The lines of one text are one paragraph: its first line sets the direction.
      text.options = { ...text.options, ...LOGICAL_ORDER, isInputRtl: startsRightToLeft(firstLine(text.text)) };
      reorder(text);
    }),
  );
}

export function dropRightToLeftPasses(doc: jsPDF): void {
  const events = writerEvents(doc);
  for (const token of [...bidiHandlers(doc), ...arabicHandlers(doc)]) events.unsubscribe(token);
}
