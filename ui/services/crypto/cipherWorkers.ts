// A small pool of cipher workers under the key session's key: a read of
// tens of thousands of values has them opened in parallel, off the page's
// thread, which stays free to read the next rows and to paint. The key
// session starts the pool when it opens and ends it (the workers and all
// they hold) when its key changes or goes. Where workers cannot run (Node)
// there is no pool, and the caller opens the values itself.

import type { DecryptionFailure } from './batchCipher';
import { openOrderOf, type CipherOpenOrder, type CipherReply, type OpenedInWorker } from './cipherOrders';
import type { EncryptionKey } from './config';
import type { SealedBytes } from './sealedBytes';

/** Starts one worker running cipherWorker.ts. */
export type CipherWorkerStart = () => Promise<Worker>;

const startWorker: CipherWorkerStart = async () => {
  const { default: CipherWorker } = await import('./cipherWorker?worker');
  return new CipherWorker();
};

const MOST_WORKERS = 3;

interface Pending {
  resolve: (opened: OpenedInWorker[]) => void;
  reject: (cause: Error) => void;
}

class PoolWorker {
  readonly pending = new Map<number, Pending>();
  private worker: Worker | null = null;
  private ended = false;

  constructor(
    private readonly started: Promise<Worker>,
    key: EncryptionKey,
  ) {
    started.then(
      (worker) => {
        if (this.ended) {
          worker.terminate();
          return;
        }
        this.worker = worker;
        worker.onmessage = (event: MessageEvent<CipherReply>) => this.answer(event.data);
        worker.onerror = (event) => {
          event.preventDefault();
          this.end('The cipher worker stopped');
        };
        worker.onmessageerror = () => this.end('The cipher worker sent an unreadable answer');
        worker.postMessage({ key });
      },
      () => this.end('The cipher worker did not start'),
    );
  }

  get alive(): boolean {
    return !this.ended;
  }

  async open(order: CipherOpenOrder): Promise<OpenedInWorker[]> {
    const worker = this.worker ?? (await this.started);
    if (this.ended) throw new Error('The cipher worker has ended');
    return new Promise((resolve, reject) => {
      this.pending.set(order.id, { resolve, reject });
      // Both arrays are the order's own copies: handed over, not copied again.
      worker.postMessage(order, [order.bytes.buffer, order.spans.buffer]);
    });
  }

  private answer(reply: CipherReply): void {
    const pending = this.pending.get(reply.id);
    if (!pending) return;
    this.pending.delete(reply.id);
    if ('opened' in reply) pending.resolve(reply.opened);
    else pending.reject(new Error(reply.error));
  }

  /** Terminates the worker and fails what it was still asked. */
  end(reason: string): void {
    this.ended = true;
    this.worker?.terminate();
    this.worker = null;
    for (const { reject } of this.pending.values()) reject(new Error(reason));
    this.pending.clear();
  }
}

let pool: { key: EncryptionKey; workers: PoolWorker[] } | null = null;
let nextOrder = 0;

/** Starts the pool under the key, ending any earlier one; no pool where workers cannot run. */
export function startCipherWorkers(key: EncryptionKey, start: CipherWorkerStart = startWorker): void {
  endCipherWorkers();
  if (start === startWorker && typeof Worker === 'undefined') return;
  const cores = globalThis.navigator?.hardwareConcurrency ?? 2;
  const count = Math.max(1, Math.min(MOST_WORKERS, cores - 1));
  pool = { key, workers: Array.from({ length: count }, () => new PoolWorker(start(), key)) };
}

/** Ends every worker, and with them the key and all they decrypted. */
export function endCipherWorkers(): void {
  pool?.workers.forEach((worker) => worker.end('The key session closed'));
  pool = null;
}

function workersUnder(key: EncryptionKey): PoolWorker[] {
  return pool?.key === key ? pool.workers.filter((worker) => worker.alive) : [];
}

/** Whether the pool runs under this key. */
export function hasCipherWorkers(key: EncryptionKey): boolean {
  return workersUnder(key).length > 0;
}

/**
 * The values (all in one byte array) opened by the least busy worker under
 * the key: each one's plain text or its failure. Rejects when there is none,
 * or when the worker fails or ends first.
 */
export async function openOffThread(
  key: EncryptionKey,
  values: readonly SealedBytes[],
): Promise<(string | DecryptionFailure)[]> {
  const workers = workersUnder(key);
  if (workers.length === 0) throw new Error('No cipher worker runs under this key');
  const idlest = workers.reduce((best, worker) => (worker.pending.size < best.pending.size ? worker : best));
  const opened = await idlest.open(openOrderOf(nextOrder++, values));
  return opened.map((value) => (typeof value === 'string' ? value : { failure: new Error(value.failure) }));
}
