// Every text the report draws is Latin-1 (user text passes the report's
// filter, the rest is our own), so it holds no right-to-left letter and the
// writer's Unicode reordering pass gives each text back unchanged. In WebKit
// that pass took most of the time of every text drawn, so the report's
// document goes without it.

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

export function dropBidiPass(doc: jsPDF): void {
  const events = textEvents(doc);
  for (const token of bidiHandlers(doc)) events.unsubscribe(token);
}
