// The page's side of an export worker (workerOrders.ts has the worker's):
// the worker is started on the first export, or ahead of it, and kept for
// the next ones, which then find its code loaded and compiled. A worker that fails, or that
// cannot be started, is dropped: its exports fail with it, and the next
// export starts another.

import type { WorkerNotice, WorkerOrder, WorkerReply } from './workerOrders';

type WorkerScript = () => Promise<{ default: new () => Worker }>;

interface Builder<Request, Notice> {
  build(request: Request): Promise<Uint8Array>;
  tell(notice: Notice): void;
}

function startBuilder<Request, Notice>(
  script: WorkerScript,
  name: string,
  dropped: () => void,
): Promise<Builder<Request, Notice>> {
  return script().then(({ default: BuilderWorker }): Builder<Request, Notice> => {
    const worker = new BuilderWorker();
    const pending = new Map<number, { resolve: (bytes: Uint8Array) => void; reject: (cause: Error) => void }>();
    let nextId = 0;
    const failAll = (message: string) => {
      worker.terminate();
      dropped();
      for (const { reject } of pending.values()) reject(new Error(message));
      pending.clear();
    };
    worker.onmessage = (event: MessageEvent<WorkerReply>) => {
      const reply = event.data;
      const request = pending.get(reply.id);
      if (!request) return;
      pending.delete(reply.id);
      if ('bytes' in reply) request.resolve(reply.bytes);
      else request.reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      failAll(event.message || `The ${name} stopped`);
    };
    worker.onmessageerror = () => failAll(`The ${name} sent an unreadable answer`);
    return {
      build: (request) =>
        new Promise<Uint8Array>((resolve, reject) => {
          const id = nextId++;
          pending.set(id, { resolve, reject });
          try {
            worker.postMessage({ id, request } satisfies WorkerOrder<Request>);
          } catch (cause) {
            pending.delete(id);
            reject(cause instanceof Error ? cause : new Error('Unknown error'));
          }
        }),
      // A notice the worker cannot be given only leaves it less ready.
      tell: (notice) => {
        try {
          worker.postMessage({ ahead: notice } satisfies WorkerNotice<Notice>);
        } catch {
          // The export that follows builds without it.
        }
      },
    };
  });
}

export interface ExportWorker<Request, Notice> {
  /** The file's bytes, or a rejection with the worker's reason. */
  build(request: Request): Promise<Uint8Array>;
  /**
   * Starts the worker ahead of an export, so that its code is loaded and
   * compiled when the export comes, and tells it `notice` of what is coming.
   */
  prepare(notice?: Notice): void;
}

/** Builds files in the worker of `script` (a `?worker` import), named `name` in the errors it answers. */
export function exportWorker<Request, Notice = never>(
  script: WorkerScript,
  name: string,
): ExportWorker<Request, Notice> {
  let builder: Promise<Builder<Request, Notice>> | null = null;
  const started = (): Promise<Builder<Request, Notice>> => {
    if (!builder) {
      const starting = startBuilder<Request, Notice>(script, name, () => {
        if (builder === starting) builder = null;
      });
      builder = starting;
      // An export that waits on it is told; one that comes later starts another.
      starting.catch(() => {
        if (builder === starting) builder = null;
      });
    }
    return builder;
  };
  return {
    build: async (request) => (await started()).build(request),
    prepare: (notice) => {
      started().then(
        (ready) => {
          if (notice !== undefined) ready.tell(notice);
        },
        () => {},
      );
    },
  };
}
