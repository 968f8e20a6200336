// @vitest-environment jsdom
// The expenses page over the real store, rate cache and SQL service
// (ridgeward-devhost): what the user sees, what the database keeps, and the
// charitable share written back to the portfolio.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { DATABASE_URL, exchangeRateCache } from '../../services/database';
import type { Expense } from '../../shared/domain';
import { getStore } from '../../shared/store';
import { Expenses } from './Expenses';

storeHostForFile();
let portfolioId: string;

beforeEach(async () => {
  portfolioId = (await selectNewPortfolio('Main')).id;
});

afterEach(cleanup);

const addExpense = (fields: Partial<Omit<Expense, 'id' | 'createdAt' | 'updatedAt'>>) =>
  getStore()
    .getState()
    .addExpense({
      portfolioId,
      name: 'Gift',
      category: 'CHARITABLE',
      amount: 100,
      currency: 'USD',
      frequency: 'ANNUAL',
      isDiscretionary: false,
      isDeductible: false,
      ...fields,
    });

const addSalary = (amount: number) =>
  getStore().getState().addIncome({
    portfolioId,
    name: 'Job',
    category: 'SALARY',
    amount,
    currency: 'USD',
    frequency: 'ANNUAL',
    isTaxable: true,
  });

const select = (query: string) => invoke('plugin:sql|select', { db: DATABASE_URL, query, values: [] });
const storedShare = async () => (await select('SELECT philanthropy_percent, updated_at FROM portfolios'))[0];
const storedExpenses = () =>
  select('SELECT description, category, amount, frequency, is_discretionary, notes FROM expenses ORDER BY description');

const percentText = () => document.querySelector('.philanthropy-percent')?.textContent;
const totalText = () => screen.getByText('Total Annual Expenses').nextElementSibling?.textContent;

describe('expenses page', () => {
  it('starts empty with the share card; its button opens the dialog with the charitable type', async () => {
    const before = await storedShare();
    render(<Expenses />);
    expect(screen.getByRole('heading', { name: 'No Expenses Yet' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Bulk Edit' })).toBeNull();
    expect(percentText()).toBe('0.00');

    await userEvent.click(screen.getByRole('button', { name: 'Add First Expense' }));
    let dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Add Expense');
    expect(screen.getByLabelText<HTMLSelectElement>(/^Type/).value).toBe('');
    await userEvent.type(screen.getByLabelText(/^Description/), 'Rent');
    await userEvent.type(screen.getByLabelText(/^Annual Expense/), '100');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Expense' }));
    expect(within(dialog).getByText('Category is required')).toBeTruthy();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));

    await userEvent.click(screen.getByRole('button', { name: '+ Add Charitable Expense' }));
    dialog = screen.getByRole('dialog');
    expect(screen.getByLabelText<HTMLSelectElement>(/^Type/).value).toBe('CHARITABLE');
    await userEvent.type(screen.getByLabelText(/^Description/), 'Food bank');
    await userEvent.type(screen.getByLabelText(/^Annual Expense/), '1200');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Expense' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await storedExpenses()).toEqual([
      {
        description: 'Food bank',
        category: 'CHARITABLE',
        amount: 1200,
        frequency: 'ANNUAL',
        is_discretionary: 0,
        notes: null,
      },
    ]);
    expect(totalText()).toBe('$1,200');
    expect(screen.getByText('$1,200 annually')).toBeTruthy();
    // No income: the share stays 0 and a portfolio without a stored share is not written.
    expect(percentText()).toBe('0.00');
    expect(await storedShare()).toEqual(before);
    expect(before?.philanthropy_percent).toBeNull();
  });

  it('writes the charitable share of income to the portfolio', async () => {
    await addSalary(200_000);
    await addExpense({ amount: 12_345 });
    render(<Expenses />);
    expect(percentText()).toBe('6.17');
    await waitFor(async () => expect((await storedShare())?.philanthropy_percent).toBe(6.17));
    // The row is written before the store hears of it, so the store is awaited too.
    await waitFor(() => expect(getStore().getState().currentPortfolio?.philanthropyUpdatedAt).toBeInstanceOf(Date));

    await userEvent.click(screen.getByTitle('Delete expense'));
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(async () => expect((await storedShare())?.philanthropy_percent).toBe(0));
    expect(screen.getByRole('heading', { name: 'No Expenses Yet' })).toBeTruthy();
  });

  it('marks a share that leaves out a charitable expense in a currency without a rate', async () => {
    await exchangeRateCache.saveExchangeRates([
      { currencyCode: 'USD', rateToUsd: 1, fetchedAt: new Date('2026-01-01T00:00:00Z') },
      { currencyCode: 'EUR', rateToUsd: 0.5, fetchedAt: new Date('2026-01-01T00:00:00Z') },
    ]);
    await addSalary(10_000);
    await addExpense({ name: 'Temple', amount: 3000, currency: 'JPY' });
    render(<Expenses />);
    await screen.findByText('* Some currencies could not be converted');
    expect(percentText()).toBe('0.00*');

    await addExpense({ name: 'Church', amount: 500, currency: 'EUR' });
    const annual = await screen.findByText(/annually/);
    expect(annual.textContent).toBe('$1,000 annually*');
    expect(within(annual).getByText('*').title).toBe(
      'Some charitable expenses could not be converted to your base currency — exchange rates may be unavailable',
    );
    expect(percentText()).toBe('10.00*');
    expect(screen.queryByText('* Some currencies could not be converted')).toBeNull();
    await waitFor(async () => expect((await storedShare())?.philanthropy_percent).toBe(10));
  });

  // Guards against the income reaching the share as a bare number, which hid the income left out.
  it('marks a share of an income it could not wholly convert', async () => {
    await addSalary(1000);
    await getStore().getState().addIncome({
      portfolioId,
      name: 'Abroad',
      category: 'SALARY',
      amount: 100_000,
      currency: 'EUR',
      frequency: 'ANNUAL',
      isTaxable: true,
    });
    await addExpense({ amount: 500 });
    render(<Expenses />);
    await waitFor(() => expect(percentText()).toBe('50.00*'));
  });

  it('rolls up asset expenses, annualises the totals, and keeps an edited expense value and flag', async () => {
    await getStore().getState().addAsset({
      portfolioId,
      description: 'Car',
      category: 'USE_ASSETS',
      liquidity: 'ILLIQUID',
      marketValue: 20_000,
      annualExpense: 1000,
      currency: 'USD',
    });
    await addExpense({ name: 'Groceries', category: 'FOOD', amount: 100, frequency: 'MONTHLY', isDiscretionary: true });
    render(<Expenses />);
    expect(document.querySelector('.rollup-row')?.textContent).toBe(
      'Use Assets Expenses (Calculated from Assets)$1,000',
    );
    expect(screen.getByText('Groceries').closest('.record-card')?.textContent).toContain('$100');
    expect(totalText()).toBe('$2,200');
    expect(screen.getByText('Expenses Totals').nextElementSibling?.textContent).toBe('$2,200');

    await userEvent.click(screen.getByText('Groceries'));
    expect(screen.getByLabelText<HTMLInputElement>(/^Annual Expense/).value).toBe('1,200');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await storedExpenses()).toMatchObject([
      { description: 'Groceries', amount: 1200, frequency: 'ANNUAL', is_discretionary: 1 },
    ]);
    expect(totalText()).toBe('$2,200');
  });
});
