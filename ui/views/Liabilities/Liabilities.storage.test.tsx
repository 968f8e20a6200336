// @vitest-environment jsdom
// The liabilities page over the real store and SQL service (ridgeward-devhost):
// what the user sees and what the database keeps.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { KEY, OTHER_KEY, rawExecute } from '../../../tests/page/database/fixtures';
import { execute, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { encryptValue, keySession } from '../../services/crypto';
import { DATABASE_URL } from '../../services/database';
import type { Liability } from '../../shared/domain';
import type { BulkSaveEntry } from '../../shared/forms';
import { getStore } from '../../shared/store';
import type { LiabilityBulkEditorProps } from './LiabilityBulkEditor';
import { Liabilities } from './Liabilities';

// The bulk grid is a separate editor; here it only hands over what the page gives it.
let bulkEditor: LiabilityBulkEditorProps | null = null;
vi.mock('./LiabilityBulkEditor', () => ({
  LiabilityBulkEditor: (props: LiabilityBulkEditorProps) => {
    bulkEditor = props;
    return null;
  },
}));

storeHostForFile();
let portfolioId: string;

beforeEach(async () => {
  portfolioId = (await selectNewPortfolio('Main')).id;
  bulkEditor = null;
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

type New = Omit<Liability, 'id' | 'createdAt' | 'updatedAt'>;
const addLiability = (fields: Partial<New>) =>
  getStore()
    .getState()
    .addLiability({
      portfolioId,
      name: 'Loan',
      category: 'LOANS',
      currentBalance: 100,
      currency: 'USD',
      interestType: 'FIXED',
      ...fields,
    });

const stored = () =>
  invoke('plugin:sql|select', {
    db: DATABASE_URL,
    query:
      'SELECT description, category, current_balance, original_balance, interest_rate, monthly_payment, currency, notes FROM liabilities ORDER BY description',
    values: [],
  });

const totalText = () => screen.getByText('Total Liabilities').nextElementSibling?.textContent;

describe('liabilities page', () => {
  // Regression: a balance that did not decrypt read as $0 and counted in no warning.
  it('shows a balance that could not be read as unreadable and counts it apart, the dialog keeping it', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    keySession.open(KEY);
    portfolioId = (await selectNewPortfolio('Sealed')).id;
    await addLiability({ name: 'Card', currentBalance: 100 });
    const damaged = await addLiability({ name: 'Loan', currentBalance: 40, currency: 'GBP' });
    const foreign = await encryptValue('40', OTHER_KEY);
    await rawExecute('UPDATE liabilities SET current_balance = $1 WHERE id = $2', [foreign, damaged.id]);
    await act(() => getStore().getState().selectPortfolio(portfolioId));

    render(<Liabilities />);
    const card = (await screen.findByText('Loan')).closest('.record-card')!;
    expect(card.querySelector('.record-card-amount')?.textContent).toBe('Unreadable');
    expect(totalText()).toBe('$100');
    expect(screen.getByText('⚠ 1 value could not be read and is not included in totals')).toBeTruthy();
    expect(document.querySelectorAll('.unconverted-warning')).toHaveLength(1);

    await userEvent.click(screen.getByText('Loan'));
    expect(screen.getByText(/^This value could not be read/)).toBeTruthy();
    expect(screen.getByLabelText<HTMLInputElement>(/^Total/).value).toBe('');
    const description = screen.getByLabelText<HTMLInputElement>(/^Description/);
    await userEvent.clear(description);
    await userEvent.type(description, 'Car loan');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const [row] = (await invoke('plugin:sql|select', {
      db: DATABASE_URL,
      query: 'SELECT current_balance FROM liabilities WHERE id = $1',
      values: [damaged.id],
    })) as { current_balance: string }[];
    expect(row?.current_balance).toBe(foreign);
  });

  it('adds the first liability through the dialog after pointing out every missing field', async () => {
    render(<Liabilities />);
    expect(screen.getByText('Track your debts and obligations')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Bulk Edit' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Add First Liability' }));

    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Add Liability');
    expect(document.activeElement?.id).toBe('liability-description');
    const type = screen.getByLabelText<HTMLSelectElement>(/^Type/);
    expect(type.value).toBe('DEBT');
    expect(Array.from(type.options, (option) => option.text).slice(0, 3)).toEqual(['Select One', 'Loans', 'Mortgages']);
    await userEvent.selectOptions(type, '');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Liability' }));
    for (const text of ['Description is required', 'Category is required', 'Valid amount is required']) {
      expect(within(dialog).getByText(text)).toBeTruthy();
    }
    expect(await stored()).toEqual([]);

    await userEvent.selectOptions(type, 'MORTGAGES');
    expect(within(dialog).queryByText('Category is required')).toBeNull();
    await userEvent.type(screen.getByLabelText(/^Description/), ' Home loan ');
    await userEvent.type(screen.getByLabelText(/^Total/), '250000');
    await userEvent.selectOptions(screen.getByLabelText('Currency'), 'EUR');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add Liability' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await stored()).toEqual([
      {
        description: 'Home loan',
        category: 'MORTGAGES',
        current_balance: 250000,
        original_balance: 0,
        interest_rate: null,
        monthly_payment: null,
        currency: 'EUR',
        notes: null,
      },
    ]);
    expect(screen.getByRole('heading', { name: 'Mortgages (1)' })).toBeTruthy();
    expect(screen.getByText('€250,000')).toBeTruthy();
  });

  it('groups by category with subtotals, adds the asset debt, and shows the terms of a liability', async () => {
    await addLiability({ name: 'Car', currentBalance: 100 });
    await addLiability({ name: 'Boat', currentBalance: 50 });
    await addLiability({
      name: 'House',
      category: 'MORTGAGES',
      currentBalance: 1000,
      interestRate: 4.5,
      monthlyPayment: 1234.5,
    });
    await getStore().getState().addAsset({
      portfolioId,
      description: 'Flat',
      category: 'REAL_ESTATE',
      liquidity: 'ILLIQUID',
      marketValue: 5000,
      associatedDebt: 300,
      currency: 'USD',
    });
    render(<Liabilities />);

    expect(totalText()).toBe('$1,450');
    expect(screen.getByText('Total Asset Debt').closest('.rollup-row')?.getAttribute('title')).toBe(
      'This total is automatically calculated from all asset debts',
    );
    expect(screen.getAllByRole('heading', { level: 2 }).map((heading) => heading.textContent)).toEqual([
      'Loans (2)',
      'Mortgages (1)',
    ]);
    const subtotals = screen.getAllByText('Subtotal').map((label) => label.nextElementSibling?.textContent);
    expect(subtotals).toEqual(['$150', '$1,000']);
    expect(screen.getByText('4.5% interest • $1,234.5/mo')).toBeTruthy();
    expect(screen.getByText('Liability Totals').nextElementSibling?.textContent).toBe('$1,450');
    expect(screen.getByRole('button', { name: 'Bulk Edit' }).title).toBe('Edit multiple liabilities at once');
  });

  it('shows only the asset debt and the hint when there is no manual liability', async () => {
    await getStore().getState().addAsset({
      portfolioId,
      description: 'Fund',
      category: 'PRIVATE_EQUITY',
      liquidity: 'ILLIQUID',
      marketValue: 1000,
      associatedDebt: 400,
      currency: 'USD',
    });
    render(<Liabilities />);
    expect(totalText()).toBe('$400');
    expect(screen.getByText(/^Add manual liabilities to track mortgages/)).toBeTruthy();
    expect(screen.queryByRole('heading', { level: 2 })).toBeNull();
    expect(screen.getByRole('button', { name: 'Bulk Edit' }).title).toBe('Add multiple liabilities at once');
    await userEvent.click(screen.getByRole('button', { name: 'Bulk Edit' }));
    expect(bulkEditor?.request).toEqual({ isEditMode: false, rows: [] });
  });

  it('edits the balance and keeps the stored rate, payment and original balance', async () => {
    await addLiability({
      name: 'Car',
      currentBalance: 900,
      originalBalance: 1200,
      interestRate: 3,
      monthlyPayment: 80,
      notes: 'old',
    });
    render(<Liabilities />);
    await userEvent.click(screen.getByText('Car'));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Edit Liability');
    expect(screen.getByLabelText<HTMLInputElement>(/^Total/).value).toBe('900');
    await userEvent.clear(screen.getByLabelText(/^Total/));
    await userEvent.type(screen.getByLabelText(/^Total/), '850');
    await userEvent.clear(screen.getByLabelText('Notes'));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await stored()).toMatchObject([
      {
        description: 'Car',
        current_balance: 850,
        original_balance: 1200,
        interest_rate: 3,
        monthly_payment: 80,
        notes: null,
      },
    ]);
  });

  it('deletes after the confirmation, and bulk-saves all or nothing', async () => {
    const car = await addLiability({ name: 'Car' });
    const boat = await addLiability({ name: 'Boat' });
    render(<Liabilities />);
    await userEvent.click(
      within(screen.getByText('Boat').closest('.record-card') as HTMLElement).getByTitle('Delete liability'),
    );
    const confirm = screen.getByRole('alertdialog');
    expect(within(confirm).getByRole('heading').textContent).toBe('Delete Liability');
    expect(confirm.textContent).toContain('Are you sure you want to delete Boat?');
    expect(within(confirm).queryByText('Impact:')).toBeNull();
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect((await stored()).map((row) => row.description)).toEqual(['Car']);

    await userEvent.click(screen.getByRole('button', { name: 'Bulk Edit' }));
    const editor = bulkEditor!;
    expect(editor.request.isEditMode).toBe(true);
    expect(editor.request.rows.map((row) => [row.rowId, row.entityId, row.isDirty])).toEqual([[car.id, car.id, false]]);
    await execute(
      "CREATE TRIGGER refuse_big BEFORE INSERT ON liabilities WHEN NEW.current_balance > 1000 BEGIN SELECT RAISE(ABORT, 'too big'); END",
    );
    const base = { category: 'DEBT', currency: 'USD', interestType: 'NONE' } as const;
    const entries: BulkSaveEntry<Liability>[] = [
      { ...base, id: car.id, name: 'Car', currentBalance: 70 },
      { ...base, name: 'Huge', currentBalance: 5000 },
      { id: boat.id, isMarkedForDeletion: true },
    ];
    const result = await act(() => editor.onSave(entries));
    expect(result).toEqual({
      success: false,
      created: 0,
      updated: 0,
      deleted: 0,
      error: 'Failed to update 3 of 3 liabilities',
    });
    expect(await stored()).toMatchObject([{ description: 'Car', current_balance: car.currentBalance }]);
  });
});
