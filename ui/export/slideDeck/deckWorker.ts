// The slide deck built away from the page's thread: a deck of thousands of
// items takes seconds to lay out, write and pack, and the window stays
// responsive meanwhile. Each order is answered under its id.

import './workerImmediate';
import { buildDeck, type DeckRequest } from './deckBuild';

export interface DeckOrder {
  id: number;
  request: DeckRequest;
}

export type DeckReply = { id: number; bytes: Uint8Array } | { id: number; error: string };

const noPause = () => Promise.resolve();

self.onmessage = (event: MessageEvent<DeckOrder>) => {
  const { id, request } = event.data;
  buildDeck(request, noPause).then(
    (bytes) => self.postMessage({ id, bytes } satisfies DeckReply, { transfer: [bytes.buffer as ArrayBuffer] }),
    (cause: unknown) => self.postMessage({ id, error: cause instanceof Error ? cause.message : 'Unknown error' } satisfies DeckReply),
  );
};
