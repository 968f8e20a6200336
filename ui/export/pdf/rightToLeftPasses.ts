// Every text the report draws is Latin-1 (user text passes the report's
// filter, the rest is our own), so it holds no right-to-left letter: the
// writer's Unicode reordering pass and its Arabic shaping give each text back
// unchanged. In WebKit they took most of the time of every text drawn, so the
// report's document goes without them.

import type { jsPDF } from 'jspdf';

type Handler = [(...args: unknown[]) => unknown, boolean];

interface TextEvents {
  getTopics(): Record<string, Record<string, Handler> | undefined>;
  unsubscribe(token: string): boolean;
}

const textEvents = (doc: jsPDF): TextEvents => doc.internal.events as unknown as TextEvents;

/** Tokens of the document's reordering handlers (found by what they call, which minifying keeps). */
export function bidiHandlers(doc: jsPDF): string[] {
  const handlers = textEvents(doc).getTopics().postProcessText ?? {};
  return Object.keys(handlers).filter((token) => String(handlers[token]![0]).includes('doBidiReorder'));
}

/** Tokens of the document's Arabic shaping handlers: the writer's own `processArabic`. */
export function arabicHandlers(doc: jsPDF): string[] {
  const shaping = (doc as unknown as { processArabic?: unknown }).processArabic;
  const handlers = textEvents(doc).getTopics().preProcessText ?? {};
  return Object.keys(handlers).filter((token) => handlers[token]![0] === shaping);
}

export function dropRightToLeftPasses(doc: jsPDF): void {
  const events = textEvents(doc);
  for (const token of [...bidiHandlers(doc), ...arabicHandlers(doc)]) events.unsubscribe(token);
}
