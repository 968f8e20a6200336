// The exports' workers and the page speak in orders and replies: each order
// carries an id and one request, and its reply carries the same id with the
// file's bytes or what went wrong. Ahead of any order the page may tell a
// worker what is coming, which it answers nothing to. This is the worker's
// side, shared by the slide-deck and PDF report builders.

export interface WorkerOrder<Request> {
  id: number;
  request: Request;
}

/** What the page expects to order next, for the worker to ready itself with. */
export interface WorkerNotice<Notice> {
  ahead: Notice;
}

export type WorkerReply = { id: number; bytes: Uint8Array } | { id: number; error: string };

/**
 * Answers every order the worker is given with what `build` makes of its
 * request, and hands every notice to `ready`.
 */
export function answerOrders<Request, Notice = never>(
  build: (request: Request) => Promise<Uint8Array>,
  ready?: (notice: Notice) => void,
): void {
  self.onmessage = (event: MessageEvent<WorkerOrder<Request> | WorkerNotice<Notice>>) => {
    if ('ahead' in event.data) {
      ready?.(event.data.ahead);
      return;
    }
    const { id, request } = event.data;
    build(request).then(
      (bytes) => self.postMessage({ id, bytes } satisfies WorkerReply, { transfer: [bytes.buffer as ArrayBuffer] }),
      (cause: unknown) =>
        self.postMessage({ id, error: cause instanceof Error ? cause.message : 'Unknown error' } satisfies WorkerReply),
    );
  };
}
