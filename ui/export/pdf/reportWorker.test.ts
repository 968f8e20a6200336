// The page's side of the report worker, against a stand-in worker that
// builds each order as the worker does: where there are workers the report
// is built there, from a copy of the export's data; a worker that stops
// fails the export it holds, and one started ahead, told the portfolio's
// texts, takes the next export.

import { afterAll, describe, expect, it, vi } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import { logger } from '../../shared/logger';
import { prepareReportBuilder, renderPdfReport } from '../pdfReport';
import type { WorkerNotice, WorkerOrder, WorkerReply } from '../workerOrders';
import { asset, pdfPages, portfolio } from './__fixtures__/reportFixtures';
import type { PdfReportInput } from './reportDocument';
import type { ReportNotice } from './reportRehearsal';

const { StandInWorker, started } = vi.hoisted(() => {
  const started: InstanceType<typeof StandInWorker>[] = [];
  class StandInWorker {
    onmessage: ((event: MessageEvent<WorkerReply>) => void) | null = null;
    onerror: ((event: ErrorEvent) => void) | null = null;
    onmessageerror: (() => void) | null = null;
    orders: WorkerOrder<PdfReportInput>[] = [];
    notices: ReportNotice[] = [];

    constructor() {
      started.push(this);
    }

    postMessage(message: WorkerOrder<PdfReportInput> | WorkerNotice<ReportNotice>): void {
      if ('ahead' in message) this.notices.push(structuredClone(message.ahead));
      else this.orders.push(structuredClone(message));
    }

    terminate(): void {}

    /** Builds the order as the worker does and answers it. */
    async answer(index: number): Promise<void> {
      const { pdfReportBytes } = await import('./reportDocument');
      const order = this.orders[index]!;
      const bytes = await pdfReportBytes(order.request, () => Promise.resolve());
      this.onmessage?.({ data: { id: order.id, bytes } } as MessageEvent<WorkerReply>);
    }

    stop(message: string): void {
      this.onerror?.({ message, preventDefault: () => {} } as ErrorEvent);
    }
  }
  return { StandInWorker, started };
});

vi.mock('./reportWorker?worker', () => ({ default: StandInWorker }));
vi.stubGlobal('Worker', StandInWorker);

afterAll(() => {
  vi.unstubAllGlobals();
});

const inputOf = (description: string): PdfReportInput => {
  const assets = [asset({ category: 'CASH', description, marketValue: 100 })];
  return {
    portfolio: portfolio(),
    assets,
    liabilities: [],
    incomes: [],
    expenses: [],
    summary: computeSummary(assets, [], [], []),
    exchangeRates: {},
  };
};

/** The worker holding the export just started, once its order has come: the one kept from earlier exports, or a new one. */
async function workerGiven(before: number): Promise<InstanceType<typeof StandInWorker>> {
  await vi.waitFor(() => expect(started.at(-1)?.orders).toHaveLength(before + 1));
  return started.at(-1)!;
}

const ordersSoFar = () => started.at(-1)?.orders.length ?? 0;

describe('the report worker', () => {
  it('builds the report of the order it is given', async () => {
    const before = ordersSoFar();
    const report = renderPdfReport(inputOf('Checking account'));
    await (await workerGiven(before)).answer(before);
    expect(pdfPages(await report).join('\n')).toContain('Checking account');
  });

  it("fails the report of a worker that stops, with the worker's reason", async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => {});
    const before = ordersSoFar();
    const report = renderPdfReport(inputOf('Lost'));
    (await workerGiven(before)).stop('out of memory');
    await expect(report).rejects.toThrow('out of memory');
  });

  it("starts ahead of an export when asked, told the portfolio's texts, and the export goes to that worker", async () => {
    started.at(-1)?.stop('ended by the test');
    const before = started.length;
    prepareReportBuilder(inputOf('Счёт для отчёта'), {});
    await vi.waitFor(() => expect(started).toHaveLength(before + 1));
    const prepared = started.at(-1)!;
    await vi.waitFor(() => expect(prepared.notices).toHaveLength(1));
    expect(prepared.notices[0]!.texts).toContain('Счёт для отчёта');
    const report = renderPdfReport(inputOf('Prepared account'));
    await vi.waitFor(() => expect(prepared.orders).toHaveLength(1));
    await prepared.answer(0);
    expect(pdfPages(await report).join('\n')).toContain('Prepared account');
    expect(started).toHaveLength(before + 1);
  });
});
