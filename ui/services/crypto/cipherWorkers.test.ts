import { afterEach, describe, expect, it, vi } from 'vitest';

import { paddedBase64ToBytes } from '../../shared/codec';
import { openOrder, type CipherKeyOrder, type CipherOpenOrder, type CipherReply } from './cipherOrders';
import { endCipherWorkers, hasCipherWorkers, startCipherWorkers } from './cipherWorkers';
import { decryptRecords, decryptRecordsOffThread, encryptRecords } from './encryptedRecord';
import { keySession } from './keySession';
import { SealedBytes } from './sealedBytes';

const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const OTHER_KEY = '00'.repeat(32);

/** A worker in this thread that answers as cipherWorker.ts does, a task later; `failing` answers every order with an error. */
class InThreadWorker {
  onmessage: ((event: { data: CipherReply }) => void) | null = null;
  onerror: ((event: { preventDefault(): void; message: string }) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  orders = 0;
  private key: string | null = null;

  constructor(private readonly failing = false) {}

  postMessage(order: CipherKeyOrder | CipherOpenOrder): void {
    setTimeout(() => {
      if (this.terminated) return;
      if ('key' in order) {
        this.key = order.key;
        return;
      }
      this.orders += 1;
      if (this.failing) this.onerror?.({ preventDefault: () => undefined, message: 'stopped' });
      else this.onmessage?.({ data: { id: order.id, opened: openOrder(this.key!, order) } });
    }, 0);
  }

  terminate(): void {
    this.terminated = true;
  }
}

function startInThread(failing = false): { workers: InThreadWorker[]; start: () => Promise<Worker> } {
  const workers: InThreadWorker[] = [];
  return {
    workers,
    start: async () => {
      const worker = new InThreadWorker(failing);
      workers.push(worker);
      return worker as unknown as Worker;
    },
  };
}

const rows = [
  { id: 'a1', description: 'Brokerage', notes: 'Compte épargne – joint', market_value: 1250.5, cost: null },
  { id: 'a2', description: 'House', notes: null, market_value: 420000, cost: 310000 },
  { id: 'a3', description: 'Car', notes: 'sold soon', market_value: 9000, cost: 12000 },
];

/** The stored rows as a packed read hands them over: every value's bytes in one answer, the texts' order kept. */
function asOnePage(stored: readonly Record<string, unknown>[]): Record<string, unknown>[] {
  const parts = stored.flatMap((row) =>
    Object.values(row)
      .filter((value) => typeof value === 'string' && value.includes(':'))
      .map((value) => String(value).split(':').map(paddedBase64ToBytes)),
  );
  const page = new Uint8Array(7 + parts.reduce((sum, [iv, cipher]) => sum + iv!.length + cipher!.length, 0));
  let at = 7;
  return stored.map((row) =>
    Object.fromEntries(
      Object.entries(row).map(([column, value]) => {
        if (typeof value !== 'string' || !value.includes(':')) return [column, value];
        const [iv, cipher] = String(value).split(':').map(paddedBase64ToBytes);
        page.set(iv!, at);
        page.set(cipher!, at + iv!.length);
        const sealed = new SealedBytes(page, at, iv!.length, cipher!.length);
        at += iv!.length + cipher!.length;
        return [column, sealed];
      }),
    ),
  );
}

afterEach(() => {
  endCipherWorkers();
  keySession.close();
  vi.restoreAllMocks();
});

describe('cipher workers', () => {
  it('open a read as the page itself does, a value of another key unreadable (NaN, stored text kept)', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { workers, start } = startInThread();
    startCipherWorkers(KEY, start);
    const stored = encryptRecords('assets', rows, KEY);
    stored[2] = encryptRecords('assets', [rows[2]!], OTHER_KEY)[0]!;
    const packed = asOnePage(stored);

    const read = await decryptRecordsOffThread('assets', packed, KEY);

    expect(workers.reduce((sum, worker) => sum + worker.orders, 0)).toBe(1);
    expect(read).toEqual(decryptRecords('assets', stored, KEY));
    expect(read.slice(0, 2)).toEqual(rows.slice(0, 2));
    expect(read[2]).toMatchObject({
      market_value: Number.NaN,
      unreadable: { market_value: stored[2].market_value, description: stored[2].description },
    });
  });

  it.each([
    ['a worker that fails', startInThread(true), KEY],
    ['workers under another key', startInThread(), OTHER_KEY],
  ])('leave the read to the page with %s', async (_case, { start }, poolKey) => {
    startCipherWorkers(poolKey, start);
    const stored = encryptRecords('assets', rows, KEY);

    expect(await decryptRecordsOffThread('assets', asOnePage(stored), KEY)).toEqual(
      decryptRecords('assets', stored, KEY),
    );
  });

  it('end with the key session: a close or a new key terminates them and fails what they were asked', async () => {
    for (const end of [() => keySession.close(), () => keySession.open(OTHER_KEY)]) {
      const { workers, start } = startInThread();
      startCipherWorkers(KEY, start);
      await vi.waitFor(() => expect(workers.length).toBeGreaterThan(0));
      expect(hasCipherWorkers(KEY)).toBe(true);

      end();

      expect(hasCipherWorkers(KEY)).toBe(false);
      await vi.waitFor(() => expect(workers.every((worker) => worker.terminated)).toBe(true));
    }
  });
});
