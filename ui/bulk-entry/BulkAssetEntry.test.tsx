// @vitest-environment jsdom
// The grid frame around the cells: toolbar, exit confirmation, window keys,
// edit-mode deletion and the asset grid's notices. Cell typing runs in the
// browser test, where the grid has a real layout.
import './testing/iteratorHelpers';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { Asset } from '../shared/domain';
import type { BulkSaveEntry, BulkSaveResult } from '../shared/forms';
import { logger } from '../shared/logger';
import { noticeStore, useToast } from '../shared/notice/notices';
import { ToastContainer } from '../shared/notice/Toasts';
import { assetColumns, BulkAssetEntry, type BulkAssetEntryProps } from './BulkAssetEntry';
import { BulkEntryExitDialog } from './BulkEntryExitDialog';

const OK: BulkSaveResult = { success: true, created: 0, updated: 0, deleted: 0 };

function storedAsset(
  id: string,
  description: string,
): BulkAssetEntryProps['existingAssets'] extends readonly (infer R)[] | undefined ? R : never {
  return {
    id,
    rowId: id,
    entityId: id,
    validationErrors: [],
    isDirty: false,
    description,
    category: 'CASH',
    liquidity: 'LIQUID',
    marketValue: 100,
    currency: 'USD',
  };
}

function open(props: Partial<BulkAssetEntryProps> = {}) {
  const onClose = vi.fn();
  const onSave = vi.fn<(entries: BulkSaveEntry<Asset>[]) => Promise<BulkSaveResult>>(async () => OK);
  const grid = render(
    <BulkAssetEntry
      portfolioId="p1"
      category="CASH"
      portfolioCurrency="USD"
      onClose={onClose}
      onSave={onSave}
      {...props}
    />,
  );
  // The notices show outside the grid, as the application frame shows them.
  render(<ToastContainer />);
  return { onClose, onSave, leave: grid.unmount };
}

const toolbar = () => within(document.querySelector<HTMLElement>('.bulk-entry-toolbar')!);
const summaryValue = (label: string) =>
  toolbar().getByText(label).closest('.bulk-entry-summary-item')?.querySelector('.bulk-entry-summary-value')
    ?.textContent;
const notices = () => [...document.querySelectorAll('.toast-message')].map((n) => n.textContent);

afterEach(() => {
  cleanup();
  noticeStore.setState({ toasts: [] });
  vi.useRealTimers();
});

describe('asset columns', () => {
  it.each([
    [
      'cash: type, custom type, income',
      'CASH',
      [
        'Description *',
        'Asset Type',
        'Custom Asset Type (Cash)',
        'Liquidity *',
        'Market Value *',
        'Currency *',
        'Annual Income',
        'Notes',
      ],
    ],
    [
      'real estate: the five money columns after the currency',
      'REAL_ESTATE',
      [
        'Description *',
        'Asset Type',
        'Custom Asset Type (Real Estate)',
        'Liquidity *',
        'Market Value *',
        'Currency *',
        'Ownership %',
        'Cost',
        'Associated Debt',
        'Annual Income',
        'Annual Expense',
        'Notes',
      ],
    ],
    [
      'others: no asset type at all',
      'OTHERS',
      [
        'Description *',
        'Liquidity *',
        'Market Value *',
        'Currency *',
        'Ownership %',
        'Cost',
        'Associated Debt',
        'Annual Income',
        'Annual Expense',
        'Notes',
      ],
    ],
    [
      'private equity: both market values',
      'PRIVATE_EQUITY',
      [
        'Description *',
        'Asset Type',
        'Custom Asset Type (Private Equity)',
        'Liquidity *',
        'Market Value *',
        'Currency *',
        'Ownership %',
        'Cost',
        'Associated Debt',
        'Annual Income',
        'Equity Market Value',
        'Notes',
      ],
    ],
  ] as const)('%s', (_case, category, headers) => {
    const columns = assetColumns(category);
    expect(columns.slice(1, 2).map((c) => [c.key, c.width])).toEqual([['_errors', 36]]);
    expect(columns.slice(2).map((c) => c.name)).toEqual(headers);
  });
});

describe('a cell whose stored value could not be read', () => {
  const STORED = 'v1:stored-text';
  const HINT =
    'This value could not be read; type a new one to replace it, or leave it empty to keep the stored value.';
  it.each<[string, string, Record<string, unknown>, string]>([
    [
      'an unreadable market value',
      'marketValue',
      { marketValue: NaN, unreadable: { market_value: STORED } },
      'Unreadable',
    ],
    [
      'a new market value in its place',
      'marketValue',
      { marketValue: 250, unreadable: { market_value: STORED } },
      '$250',
    ],
    [
      'an unreadable description',
      'description',
      { description: STORED, unreadable: { description: STORED } },
      'Unreadable',
    ],
    ['a description beside an unreadable amount', 'description', { unreadable: { market_value: STORED } }, 'Savings'],
  ])('shows %s', (_case, key, fields, text) => {
    const column = assetColumns('CASH').find((candidate) => candidate.key === key)!;
    const row = { ...storedAsset('a', 'Savings'), isTouched: true, ...fields };
    const { container } = render(<>{column.renderCell!({ row, column } as never)}</>);
    expect(container.textContent).toBe(text);
    const hint = container.querySelector('.bulk-entry-cell-unreadable')?.getAttribute('title');
    expect(hint ?? null).toBe(text === 'Unreadable' ? HINT : null);
  });

  it.each<[string, string, Record<string, unknown>, string, unknown]>([
    ['an amount', 'marketValue', { marketValue: NaN, unreadable: { market_value: STORED } }, '250', 250],
    ['a text', 'description', { description: STORED, unreadable: { description: STORED } }, 'Vault', 'Vault'],
  ])('opens %s empty under the hint, and emptied keeps the stored value', (_case, key, fields, typed, value) => {
    const column = assetColumns('CASH').find((candidate) => candidate.key === key)!;
    const Editor = column.renderEditCell!;
    const row = { ...storedAsset('a', 'Savings'), isTouched: true, ...fields };
    const onRowChange = vi.fn();
    const props = (current: unknown) =>
      ({ row: current, column, onRowChange, onClose: vi.fn() }) as unknown as Parameters<typeof Editor>[0];
    const view = render(<Editor {...props(row)} />);
    const input = view.container.querySelector('input')!;
    expect(input.value).toBe('');
    expect(view.container.querySelector('.bulk-entry-cell-unread')?.textContent).toBe(HINT);
    fireEvent.change(input, { target: { value: typed } });
    expect(onRowChange).toHaveBeenLastCalledWith(expect.objectContaining({ [key]: value }));
    view.rerender(<Editor {...props(onRowChange.mock.lastCall![0])} />);
    expect(view.container.querySelector('.bulk-entry-cell-unread')).toBeNull();
    fireEvent.change(input, { target: { value: '' } });
    expect(onRowChange).toHaveBeenLastCalledWith(expect.objectContaining({ [key]: fields[key] }));
  });
});

describe('create mode', () => {
  it('starts with five blank rows, no errors and Save disabled', () => {
    open();
    expect(screen.getByRole('heading', { name: 'Bulk Asset Entry - Cash' })).toBeTruthy();
    expect(summaryValue('Total Rows:')).toBe('5');
    expect(summaryValue('Valid:')).toBe('0');
    expect(toolbar().queryByText('Errors:')).toBeNull();
    expect(toolbar().getByRole('button', { name: 'Save' }).hasAttribute('disabled')).toBe(true);
  });

  it('Escape on a grid with nothing named closes at once; Ctrl+S still stops the window save', () => {
    const { onClose, onSave } = open();
    const ctrlS = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, cancelable: true });
    window.dispatchEvent(ctrlS);
    expect(ctrlS.defaultPrevented).toBe(true);
    expect(onSave).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe('edit mode', () => {
  const three = [storedAsset('a1', 'Checking'), storedAsset('a2', 'Savings'), storedAsset('a3', 'Brokerage cash')];

  it('Cancel asks before leaving named rows; Escape and Keep Editing close only the question, focus back on Cancel', async () => {
    const { onClose } = open({ isEditMode: true, existingAssets: three });
    const cancel = toolbar().getByRole('button', { name: 'Cancel' });
    expect(toolbar().getByRole('button', { name: 'Save' }).hasAttribute('disabled')).toBe(true);
    const closers = [
      () => fireEvent.keyDown(window, { key: 'Escape' }),
      () => userEvent.click(screen.getByRole('button', { name: 'Keep Editing' })),
    ];
    for (const close of closers) {
      await userEvent.click(cancel);
      screen.getByText('Are you sure you want to exit bulk entry mode?');
      await waitFor(() => expect(document.activeElement?.textContent).toBe('Keep Editing'));
      await close();
      expect(screen.queryByText('Exit Bulk Entry?')).toBeNull();
      await waitFor(() => expect(document.activeElement).toBe(cancel));
    }
    expect(onClose).not.toHaveBeenCalled();
  });

  it('Ctrl+S with no change sends nothing and says so', () => {
    const { onSave } = open({ isEditMode: true, existingAssets: three });
    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    expect(onSave).not.toHaveBeenCalled();
    expect(notices()).toEqual(['No changes to save.']);
  });

  it('cuts a custom type over its limit as the row is saved, so a package of it reopens', async () => {
    const custom = { ...storedAsset('a9', 'Art'), assetType: 'Other', assetTypeDescription: 'z'.repeat(260) };
    const { onSave } = open({ isEditMode: true, existingAssets: [custom] });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Copy Selected (1)' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (1)' }));
    expect(onSave.mock.calls[0]?.[0]).toMatchObject([{ assetTypeDescription: 'z'.repeat(200) }]);
  });

  it('marks every selected row and saves them as deletions, counting 0 saved assets', async () => {
    const { onSave, onClose } = open({ isEditMode: true, existingAssets: three });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Delete Selected (3)' }));
    expect(summaryValue('Marked for Deletion:')).toBe('3');
    expect(document.querySelector('.bulk-entry-unsaved-dot')?.getAttribute('title')).toBe('Unsaved changes');
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (3)' }));
    expect(onSave).toHaveBeenCalledWith([
      { id: 'a1', isMarkedForDeletion: true },
      { id: 'a2', isMarkedForDeletion: true },
      { id: 'a3', isMarkedForDeletion: true },
    ]);
    expect(onClose).toHaveBeenCalledOnce();
    expect(notices()).toEqual(['Marked 3 row(s) for deletion. Click Save to apply.', 'Saved 0 asset(s) successfully']);
  });

  it.each([
    [
      'a refused save shows the handler text',
      async () => ({ ...OK, success: false, error: 'Failed to update 1 of 3 assets' }),
      'Save failed: Failed to update 1 of 3 assets',
    ],
    [
      'a failing save request is logged and reported',
      async () => Promise.reject(new Error('disk gone')),
      'Failed to save assets. Please try again.',
    ],
  ])('%s and keeps the grid open', async (_case, answer, notice) => {
    const logged = vi.spyOn(logger, 'error').mockImplementation(() => {});
    const { onClose } = open({ isEditMode: true, existingAssets: three, onSave: answer });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Delete Selected (3)' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (3)' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(notices()).toContain(notice);
    expect(toolbar().getByRole('button', { name: 'Save (3)' }).hasAttribute('disabled')).toBe(false);
    logged.mockRestore();
  });

  it('after a partly failed save keeps only the rows not yet stored, so a second save repeats nothing', async () => {
    const partly = async (): Promise<BulkSaveResult> => ({
      success: false,
      created: 0,
      updated: 0,
      deleted: 2,
      error: 'Failed to update 1 of 3 assets',
      carriedOut: [true, false, true],
    });
    const onSave = vi.fn(partly);
    open({ isEditMode: true, existingAssets: three, onSave });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Delete Selected (3)' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (3)' }));
    expect(summaryValue('Total Rows:')).toBe('1');
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (1)' }));
    expect(onSave).toHaveBeenLastCalledWith([{ id: 'a2', isMarkedForDeletion: true }]);
  });

  it('a save that ends after the grid was left closes nothing but still reports', async () => {
    let answer: (result: BulkSaveResult) => void = () => {};
    const onSave = vi.fn(() => new Promise<BulkSaveResult>((resolve) => (answer = resolve)));
    const { onClose, leave } = open({ isEditMode: true, existingAssets: three, onSave });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Delete Selected (3)' }));
    await userEvent.click(toolbar().getByRole('button', { name: 'Save (3)' }));
    leave();
    await act(async () => answer(OK));
    expect(onClose).not.toHaveBeenCalled();
    expect(notices()).toContain('Saved 0 asset(s) successfully');
  });
});

describe('exit confirmation', () => {
  it.each([
    [1, "You have 1 row that hasn't been saved to the database yet."],
    [3, "You have 3 rows that haven't been saved to the database yet."],
  ])('speaks of %i dirty rows', (rowCount, text) => {
    render(
      <BulkEntryExitDialog isOpen hasUnsavedChanges rowCount={rowCount} onConfirm={() => {}} onCancel={() => {}} />,
    );
    expect(screen.getByText(/You have/).textContent).toBe(text);
  });

  // Guards against a warning that sends the user to a "Save" button the confirmation does not have.
  it('names only buttons that it has', () => {
    render(<BulkEntryExitDialog isOpen hasUnsavedChanges rowCount={2} onConfirm={() => {}} onCancel={() => {}} />);
    const named = [...(screen.getByText(/Warning:/).parentElement?.textContent ?? '').matchAll(/"([^"]+)"/g)].map(
      (m) => m[1],
    );
    expect(named).toEqual(['Keep Editing', 'Exit']);
    for (const name of named) expect(screen.getByRole('button', { name })).toBeTruthy();
  });
});

describe('notices', () => {
  it('stack oldest on top and each leaves 4000 ms after it was raised', () => {
    vi.useFakeTimers();
    render(<ToastContainer />);
    const toast = useToast();
    act(() => void toast.info('first'));
    act(() => {
      vi.advanceTimersByTime(1000);
    });
    act(() => void toast.success('second'));
    expect(notices()).toEqual(['first', 'second']);
    act(() => {
      vi.advanceTimersByTime(3000);
    });
    expect(notices()).toEqual(['second']);
    act(() => {
      vi.advanceTimersByTime(1000);
    });
    expect(notices()).toEqual([]);
  });

  it('a notice closed by its button goes at once, the others stay', async () => {
    render(<ToastContainer />);
    act(() => void useToast().error('first'));
    act(() => void useToast().success('second'));
    await userEvent.click(screen.getAllByRole('button', { name: 'Close notification' })[0]!);
    expect(notices()).toEqual(['second']);
  });
});
