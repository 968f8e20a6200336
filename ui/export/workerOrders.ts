// The exports' workers and the page speak in orders and replies: each order
// carries an id and one request, and its reply carries the same id with the
// file's bytes or what went wrong. This is the worker's side, shared by the
// slide-deck and PDF report builders.

export interface WorkerOrder<Request> {
  id: number;
  request: Request;
}

export type WorkerReply = { id: number; bytes: Uint8Array } | { id: number; error: string };

/** Answers every order the worker is given with what `build` makes of its request. */
export function answerOrders<Request>(build: (request: Request) => Promise<Uint8Array>): void {
  self.onmessage = (event: MessageEvent<WorkerOrder<Request>>) => {
    const { id, request } = event.data;
    build(request).then(
      (bytes) => self.postMessage({ id, bytes } satisfies WorkerReply, { transfer: [bytes.buffer as ArrayBuffer] }),
      (cause: unknown) =>
        self.postMessage({ id, error: cause instanceof Error ? cause.message : 'Unknown error' } satisfies WorkerReply),
    );
  };
}
