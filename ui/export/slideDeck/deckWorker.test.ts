// The page's side of the deck worker, against a stand-in worker that builds
// each order it is given with the deck builder when the test says so: every
// export gets the deck of its own order, and a worker that stops or cannot start fails the
// exports it holds and is replaced at the next export.

import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import { logger } from '../../shared/logger';
import { asset, portfolio } from '../pdf/__fixtures__/reportFixtures';
import { readDeck } from './__fixtures__/deckReader';
import type { WorkerOrder, WorkerReply } from '../workerOrders';
import type { DeckRequest } from './deckBuild';
import { exportPowerPoint, generatePptxPresentation, prepareDeckBuilder } from './presentation';

const { StandInWorker, started, refusals } = vi.hoisted(() => {
  const started: InstanceType<typeof StandInWorker>[] = [];
  /** How many of the next starts throw, as a worker whose script cannot load. */
  const refusals = { left: 0 };
  class StandInWorker {
    onmessage: ((event: MessageEvent<WorkerReply>) => void) | null = null;
    onerror: ((event: ErrorEvent) => void) | null = null;
    onmessageerror: (() => void) | null = null;
    orders: WorkerOrder<DeckRequest>[] = [];
    terminated = false;

    constructor() {
      if (refusals.left > 0) {
        refusals.left -= 1;
        throw new Error('the worker script did not load');
      }
      started.push(this);
    }

    postMessage(order: WorkerOrder<DeckRequest>): void {
      this.orders.push(structuredClone(order));
    }

    terminate(): void {
      this.terminated = true;
    }

    /** Builds the order as the worker does and answers it. */
    async answer(index: number): Promise<void> {
      const { buildDeck } = await import('./deckBuild');
      const order = this.orders[index]!;
      const bytes = await buildDeck(order.request, () => Promise.resolve());
      this.onmessage?.({ data: { id: order.id, bytes } } as MessageEvent<WorkerReply>);
    }

    stop(message: string): void {
      this.onerror?.({ message, preventDefault: () => {} } as ErrorEvent);
    }
  }
  return { StandInWorker, started, refusals };
});

vi.mock('./deckWorker?worker', () => ({ default: StandInWorker }));
vi.stubGlobal('Worker', StandInWorker);

afterAll(() => {
  vi.unstubAllGlobals();
});

// Each case starts with no worker: the one left running is stopped, and the next export starts its own.
beforeEach(() => {
  const last = started.at(-1);
  if (last && !last.terminated) last.stop('ended by the test');
});

/** The worker that the exports since the last stop went to, once it holds `count` orders. */
async function workerWith(count: number): Promise<InstanceType<typeof StandInWorker>> {
  await vi.waitFor(() => expect(started.at(-1)?.orders).toHaveLength(count));
  return started.at(-1)!;
}

const owner = portfolio();
const deckOf = (description: string) => {
  const assets = [asset({ category: 'CASH', description, marketValue: 100 })];
  return generatePptxPresentation({
    portfolio: owner,
    assets,
    liabilities: [],
    incomes: [],
    expenses: [],
    summary: computeSummary(assets, [], [], []),
  });
};
const texts = (bytes: Uint8Array) => readDeck(bytes).slides.flatMap((slide) => slide.texts);

describe('the deck worker', () => {
  it('answers each export with the deck of its own order, in whatever order they finish', async () => {
    const before = started.length;
    const first = deckOf('First holding');
    const second = deckOf('Second holding');
    const worker = await workerWith(2);
    await worker.answer(1);
    await worker.answer(0);
    expect(texts(await first)).toContain('First holding');
    expect(texts(await second)).toContain('Second holding');
    expect(started).toHaveLength(before + 1);
  });

  it('fails the exports of a worker that stops, and starts another for the next export', async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => {});
    const assets = [asset({ category: 'CASH', description: 'Lost', marketValue: 100 })];
    const failing = exportPowerPoint(
      {
        portfolio: owner,
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary: computeSummary(assets, [], [], []),
      },
      {},
    );
    const stopping = await workerWith(1);
    stopping.stop('out of memory');
    expect(await failing).toEqual({ success: false, error: 'Failed to export PowerPoint: out of memory' });
    expect(stopping.terminated).toBe(true);

    const next = deckOf('After the restart');
    await vi.waitFor(() => expect(started.at(-1)).not.toBe(stopping));
    const replacement = await workerWith(1);
    await replacement.answer(0);
    expect(texts(await next)).toContain('After the restart');
  });

  it('fails the export whose worker cannot start, and tries again at the next export', async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => {});
    const before = started.length;
    refusals.left = 1;
    const assets = [asset({ category: 'CASH', description: 'Unstarted', marketValue: 100 })];
    const refused = exportPowerPoint(
      {
        portfolio: owner,
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary: computeSummary(assets, [], [], []),
      },
      {},
    );
    expect(await refused).toEqual({
      success: false,
      error: 'Failed to export PowerPoint: the worker script did not load',
    });

    expect(started).toHaveLength(before);

    const next = deckOf('After the refusal');
    await vi.waitFor(() => expect(started).toHaveLength(before + 1));
    await (await workerWith(1)).answer(0);
    expect(texts(await next)).toContain('After the refusal');
  });

  it('starts ahead of an export when asked, and the export goes to that worker', async () => {
    const before = started.length;
    prepareDeckBuilder();
    await vi.waitFor(() => expect(started).toHaveLength(before + 1));
    const prepared = started.at(-1)!;
    const deck = deckOf('Prepared holding');
    await vi.waitFor(() => expect(prepared.orders).toHaveLength(1));
    await prepared.answer(0);
    expect(texts(await deck)).toContain('Prepared holding');
    expect(started).toHaveLength(before + 1);
  });
});
