// The worker's side of its talk with the page: a notice of what is coming is
// handed on and answered nothing, and an order is answered under its id.

import { afterEach, expect, it, vi } from 'vitest';

import { answerOrders, type WorkerNotice, type WorkerOrder } from './workerOrders';

interface WorkerScope {
  onmessage: ((event: { data: WorkerOrder<string> | WorkerNotice<string[]> }) => void) | null;
  postMessage(reply: unknown): void;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

it('hands a notice on without a reply, and answers the order after it with its bytes', async () => {
  const replies: unknown[] = [];
  const scope: WorkerScope = { onmessage: null, postMessage: (reply) => replies.push(reply) };
  vi.stubGlobal('self', scope);
  const notices: string[][] = [];
  answerOrders(
    (request: string) => Promise.resolve(new TextEncoder().encode(request)),
    (texts: string[]) => notices.push(texts),
  );
  scope.onmessage?.({ data: { ahead: ['Счёт'] } });
  scope.onmessage?.({ data: { id: 7, request: 'ab' } });
  await vi.waitFor(() => expect(replies).toHaveLength(1));
  expect(notices).toEqual([['Счёт']]);
  expect(replies).toEqual([{ id: 7, bytes: new TextEncoder().encode('ab') }]);
});
