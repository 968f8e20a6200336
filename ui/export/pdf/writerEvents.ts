// The PDF writer's per-document event handlers, which its text and font
// passes run as. The report drops or wraps some of them; a handler is found
// by what it calls, which minifying keeps.

import type { jsPDF } from 'jspdf';

type Handler = [(...args: unknown[]) => unknown, boolean];

interface WriterEvents {
  getTopics(): Record<string, Record<string, Handler> | undefined>;
  subscribe(topic: string, handler: (...args: unknown[]) => unknown): string;
  unsubscribe(token: string): boolean;
}

export const writerEvents = (doc: jsPDF): WriterEvents => doc.internal.events;

/** The writer's own handler of each wrapped one: a handler wrapped twice is still found by what it calls. */
const wrappedHandlers = new WeakMap<(...args: unknown[]) => unknown, (...args: unknown[]) => unknown>();

/** Tokens of the topic's handlers whose source holds `mark`. */
export function handlersCalling(doc: jsPDF, topic: string, mark: string): string[] {
  const handlers = writerEvents(doc).getTopics()[topic] ?? {};
  return Object.keys(handlers).filter((token) => {
    const handler = handlers[token]![0];
    return String(wrappedHandlers.get(handler) ?? handler).includes(mark);
  });
}

/**
 * Wraps the topic's handlers among `tokens`. The handlers of a topic run in
 * the order they were subscribed in, and some depend on it (the reordering
 * runs before the glyph encoding), so every one is subscribed anew in order.
 */
export function wrapHandlers(
  doc: jsPDF,
  topic: string,
  tokens: readonly string[],
  wrap: (handler: (...args: unknown[]) => unknown) => (...args: unknown[]) => unknown,
): void {
  const events = writerEvents(doc);
  const chosen = new Set(tokens);
  for (const [token, [handler]] of Object.entries(events.getTopics()[topic] ?? {})) {
    events.unsubscribe(token);
    if (!chosen.has(token)) {
      events.subscribe(topic, handler);
      continue;
    }
    const wrapped = wrap(handler);
    wrappedHandlers.set(wrapped, wrappedHandlers.get(handler) ?? handler);
    events.subscribe(topic, wrapped);
  }
}
