// @vitest-environment jsdom
// The income page over the real store and SQL service (ridgeward-devhost):
// what the user sees and what the database keeps.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { execute, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { DATABASE_URL } from '../../services/database';
import type { Asset, Income as IncomeRecord } from '../../shared/domain';
import { getStore } from '../../shared/store';
import { Income } from './Income';

storeHostForFile();
let portfolioId: string;

beforeEach(async () => {
  portfolioId = (await selectNewPortfolio('Main')).id;
});

afterEach(cleanup);

const addIncome = (fields: Partial<Omit<IncomeRecord, 'id' | 'createdAt' | 'updatedAt'>>) =>
  getStore()
    .getState()
    .addIncome({
      portfolioId,
      name: 'Salary',
      category: 'SALARY',
      amount: 1000,
      currency: 'USD',
      frequency: 'ANNUAL',
      isTaxable: true,
      ...fields,
    });

const addAsset = (category: Asset['category'], annualIncome: number) =>
  getStore()
    .getState()
    .addAsset({
      portfolioId,
      description: `${category} asset`,
      category,
      liquidity: 'LIQUID',
      marketValue: 1,
      annualIncome,
      currency: 'USD',
    });

const stored = () =>
  invoke('plugin:sql|select', {
    db: DATABASE_URL,
    query:
      'SELECT description, category, amount, frequency, is_taxable, currency, notes FROM incomes ORDER BY description',
    values: [],
  });

const totalText = () => screen.getByText('Total Annual Income').nextElementSibling?.textContent;

describe('income page', () => {
  it('adds the first income as a taxable annual amount', async () => {
    render(<Income />);
    expect(screen.getByRole('heading', { name: 'No Income Sources Yet' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Add First Income' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Add Income');
    expect(screen.getByLabelText<HTMLSelectElement>(/^Type/).value).toBe('SALARY');
    expect(screen.getByLabelText(/^Annual \(\$\)/)).toBeTruthy();

    await userEvent.type(screen.getByLabelText(/^Description/), 'Day job');
    await userEvent.selectOptions(screen.getByLabelText(/^Type/), 'BONUS');
    await userEvent.type(screen.getByLabelText(/^Annual/), '90000');
    await userEvent.type(screen.getByLabelText('Notes'), '  before tax  ');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Income' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await stored()).toEqual([
      {
        description: 'Day job',
        category: 'BONUS',
        amount: 90000,
        frequency: 'ANNUAL',
        is_taxable: 1,
        currency: 'USD',
        notes: 'before tax',
      },
    ]);
    expect(totalText()).toBe('$90,000');
    expect(screen.getByText('Day job').nextElementSibling?.textContent).toBe('Bonus');
  });

  it('rolls up the annual incomes of assets; a page with only negative asset income is empty', async () => {
    await addAsset('CASH', -200);
    render(<Income />);
    expect(screen.getByRole('heading', { name: 'No Income Sources Yet' })).toBeTruthy();
    cleanup();

    await addAsset('STOCKS', 3000);
    await addAsset('CRYPTOCURRENCY', 700);
    await addIncome({ name: 'Rent', category: 'RENTAL', amount: 1000, frequency: 'MONTHLY' });
    render(<Income />);
    const lines = Array.from(document.querySelectorAll('.rollup-row'), (line) => line.textContent);
    expect(lines).toEqual([
      'Cash Income (Calculated from Assets)-$200',
      'Public Equity Income (Calculated from Assets)$3,000',
    ]);
    // The card shows the stored monthly amount; the totals count it twelve times.
    expect(screen.getByText('Rent').closest('.record-card')?.textContent).toContain('$1,000');
    expect(totalText()).toBe('$14,800');
    expect(screen.getByText('Income Totals').nextElementSibling?.textContent).toBe('$14,800');
    expect(screen.getByRole('button', { name: 'Bulk Edit' }).title).toBe('Edit multiple income sources at once');
  });

  it('opens a monthly income with its yearly amount, so that saving it keeps its value and its taxable flag', async () => {
    await addIncome({
      name: 'State pension',
      category: 'PENSION',
      amount: 1000,
      frequency: 'MONTHLY',
      isTaxable: false,
    });
    render(<Income />);
    await userEvent.click(screen.getByText('State pension'));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Edit Income');
    expect(screen.getByLabelText<HTMLInputElement>(/^Annual/).value).toBe('12,000');
    await userEvent.type(screen.getByLabelText(/^Description/), ' A');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await stored()).toMatchObject([
      { description: 'State pension A', amount: 12000, frequency: 'ANNUAL', is_taxable: 0 },
    ]);
    expect(totalText()).toBe('$12,000');
  });

  it('keeps the dialog open with the database message when a save fails, and the confirmation when a deletion fails', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await addIncome({ name: 'Main job' });
    await execute("CREATE TRIGGER refuse_write BEFORE INSERT ON incomes BEGIN SELECT RAISE(ABORT, 'read only'); END");
    await execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON incomes BEGIN SELECT RAISE(ABORT, 'kept'); END");
    render(<Income />);

    await userEvent.click(screen.getByText('Main job'));
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect((await screen.findByRole('alert')).textContent).toContain('read only');
    expect(screen.getByRole('dialog')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));

    await userEvent.click(screen.getByTitle('Delete income'));
    await userEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(log.mock.calls.some(([prefix]) => prefix === '[Income] Delete failed:')).toBe(true));
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    expect(await stored()).toHaveLength(1);
    log.mockRestore();
  });
});
