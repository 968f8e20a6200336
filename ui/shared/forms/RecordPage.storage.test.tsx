// @vitest-environment jsdom
// The liabilities, income and expenses pages over the real store, rate cache
// and SQL service (ridgeward-devhost): totals in the base currency by the
// summary's rule, the warning for what was left out, and a failed delete.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { execute, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { DATABASE_URL, exchangeRateCache } from '../../services/database';
import { Expenses } from '../../views/Expenses/Expenses';
import { Income } from '../../views/Income/Income';
import { Liabilities } from '../../views/Liabilities/Liabilities';
import type { CurrencyCode } from '../domain';
import { initializeExchangeRateStorage } from '../rates';
import { getStore } from '../store';

storeHostForFile();
let portfolioId: string;

beforeEach(async () => {
  const fetchedAt = new Date('2026-01-01T00:00:00Z');
  await exchangeRateCache.saveExchangeRates([
    { currencyCode: 'USD', rateToUsd: 1, fetchedAt },
    { currencyCode: 'EUR', rateToUsd: 0.5, fetchedAt },
    { currencyCode: 'GBP', rateToUsd: 0.8, fetchedAt },
  ]);
  // As at start-up: the cached rates reach the store, whose summary converts with them.
  await initializeExchangeRateStorage(exchangeRateCache);
  portfolioId = (await selectNewPortfolio('Main')).id;
});

afterEach(cleanup);

const store = () => getStore().getState();

interface Kind {
  page: () => ReactElement;
  table: string;
  totalLabel: string;
  deleteTitle: string;
  add: (name: string, amount: number, currency: CurrencyCode) => Promise<unknown>;
}

const KINDS: Record<string, Kind> = {
  liabilities: {
    page: () => <Liabilities />,
    table: 'liabilities',
    totalLabel: 'Total Liabilities',
    deleteTitle: 'Delete liability',
    add: (name, currentBalance, currency) =>
      store().addLiability({ portfolioId, name, category: 'LOANS', currentBalance, currency, interestType: 'NONE' }),
  },
  income: {
    page: () => <Income />,
    table: 'incomes',
    totalLabel: 'Total Annual Income',
    deleteTitle: 'Delete income',
    add: (name, amount, currency) =>
      store().addIncome({
        portfolioId,
        name,
        category: 'SALARY',
        amount,
        currency,
        frequency: 'ANNUAL',
        isTaxable: true,
      }),
  },
  expenses: {
    page: () => <Expenses />,
    table: 'expenses',
    totalLabel: 'Total Annual Expenses',
    deleteTitle: 'Delete expense',
    add: (name, amount, currency) =>
      store().addExpense({
        portfolioId,
        name,
        category: 'FOOD',
        amount,
        currency,
        frequency: 'ANNUAL',
        isDiscretionary: false,
        isDeductible: false,
      }),
  },
};

const totalText = (label: string) => screen.getByText(label).nextElementSibling?.textContent;
const dashboardFigure = (kind: string) => {
  const summary = store().computedSummary!;
  return kind === 'liabilities'
    ? summary.totalLiabilities
    : kind === 'income'
      ? summary.totalIncome
      : summary.totalExpenses;
};

describe.each(Object.keys(KINDS))('the %s page', (name) => {
  const kind = KINDS[name]!;

  // Guards against adding other currencies at face value and dropping unconvertible items without a word.
  it('totals in the base currency as the summary does, and warns of the item it left out', async () => {
    await kind.add('Dollars', 1000, 'USD');
    await kind.add('Euros', 1000, 'EUR');
    await kind.add('Pounds', 400, 'GBP');
    await kind.add('Yen', 500_000, 'JPY');
    render(kind.page());
    await waitFor(() => expect(totalText(kind.totalLabel)).toBe('$3,500'));
    expect(dashboardFigure(name)).toBe(3500);
    expect(screen.getByText('⚠ 1 item not included in totals (exchange rates unavailable)')).toBeTruthy();
    // Each record keeps its own amount in its own currency.
    expect(screen.getByText('Euros').closest('.record-card')?.textContent).toContain('€1,000');
    expect(screen.getByText('Yen').closest('.record-card')?.textContent).toContain('¥500,000');
  });

  it("shows the store's message in the confirmation when a delete fails", async () => {
    await kind.add('Kept', 10, 'USD');
    await execute(
      `CREATE TRIGGER keep BEFORE DELETE ON ${kind.table} BEGIN SELECT RAISE(ABORT, 'record is locked'); END`,
    );
    render(kind.page());
    await userEvent.click(await screen.findByTitle(kind.deleteTitle));
    const confirm = screen.getByRole('alertdialog');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    expect((await within(confirm).findByRole('alert')).textContent).toContain('record is locked');
    const rows = await invoke('plugin:sql|select', {
      db: DATABASE_URL,
      query: `SELECT id FROM ${kind.table}`,
      values: [],
    });
    expect(rows).toHaveLength(1);
  });
});
