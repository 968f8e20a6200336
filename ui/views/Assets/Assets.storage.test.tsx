// @vitest-environment jsdom
// The assets page over the real store, rate cache and SQL service
// (ridgeward-devhost): what the user sees and what the database keeps.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { isValidElement, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { execute, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { DATABASE_URL, databaseService, exchangeRateCache } from '../../services/database';
import type { Asset } from '../../shared/domain';
import type { BulkSaveEntry } from '../../shared/forms';
import { getStore } from '../../shared/store';
import type { AssetBulkEditorProps } from './AssetBulkEditor';
import { AssetModal } from './AssetModal';
import { Assets } from './Assets';

// The bulk grid is a separate editor; here it only hands over what the page gives it.
let bulkEditor: AssetBulkEditorProps | null = null;
vi.mock('./AssetBulkEditor', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./AssetBulkEditor')>()),
  AssetBulkEditor: (props: AssetBulkEditorProps) => {
    bulkEditor = props;
    return null;
  },
}));

// What the page asks to be made ahead; each is still made as the page asks.
const rehearsals = vi.hoisted(() => ({ asked: [] as (() => ReactNode)[] }));
vi.mock('../../shared/rehearsal', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../shared/rehearsal')>();
  return {
    rehearseWhenIdle: (make: () => ReactNode) => {
      rehearsals.asked.push(make);
      actual.rehearseWhenIdle(make);
    },
  };
});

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

type New = Omit<Asset, 'id' | 'createdAt' | 'updatedAt'>;
const addAsset = (fields: Partial<New>) =>
  getStore()
    .getState()
    .addAsset({
      portfolioId,
      description: 'Checking',
      category: 'CASH',
      liquidity: 'LIQUID',
      marketValue: 1000,
      currency: 'USD',
      ...fields,
    });

async function storedAssets() {
  return invoke('plugin:sql|select', {
    db: DATABASE_URL,
    query:
      'SELECT description, category, market_value, equity_market_value, notes, liquidity FROM assets ORDER BY description',
    values: [],
  });
}

const categoryCard = (category: string) => document.querySelector<HTMLElement>(`[data-category="${category}"]`)!;

describe('assets page', () => {
  it('asks once per page load for its add dialog to be made ahead, for the open portfolio', () => {
    render(<Assets />);
    cleanup();
    render(<Assets />);

    expect(rehearsals.asked).toHaveLength(1);
    const view = rehearsals.asked[0]!();
    expect(isValidElement(view) && view.type).toBe(AssetModal);
    expect(isValidElement(view) && view.props).toMatchObject({ isOpen: true, portfolioId, defaultCategory: 'CASH' });
  });

  it('starts empty, creates the first asset through the dialog, and stores it', async () => {
    render(<Assets />);
    expect(screen.getByRole('heading', { name: 'Assets' })).toBeTruthy();
    expect(screen.getByText('Manage your portfolio holdings')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'No Assets Yet' })).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Add First Asset' }));

    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Create Asset');
    expect(screen.getByLabelText<HTMLSelectElement>(/^Category/).value).toBe('CASH');
    expect(document.activeElement?.id).toBe('asset-description');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Create Asset' }));
    expect(within(dialog).getByText('Description is required')).toBeTruthy();
    expect(within(dialog).getByText('Valid market value is required')).toBeTruthy();

    await userEvent.type(screen.getByLabelText(/^Description/), '  Savings  ');
    expect(within(dialog).queryByText('Description is required')).toBeNull();
    await userEvent.type(screen.getByLabelText(/^Market Value/), '12345.678{Enter}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await storedAssets()).toEqual([
      {
        description: 'Savings',
        category: 'CASH',
        market_value: 12345.67,
        equity_market_value: null,
        notes: null,
        liquidity: 'LIQUID',
      },
    ]);
    expect(screen.getByText('Total Assets').nextElementSibling?.textContent).toBe('$12,346');
    expect(within(categoryCard('CASH')).getByText('1 asset')).toBeTruthy();
  });

  it('totals in the base currency with the cached rates and counts what cannot be converted', async () => {
    await exchangeRateCache.saveExchangeRates([
      { currencyCode: 'USD', rateToUsd: 1, fetchedAt: new Date('2026-01-01T00:00:00Z') },
      { currencyCode: 'EUR', rateToUsd: 0.5, fetchedAt: new Date('2026-01-01T00:00:00Z') },
    ]);
    await addAsset({ description: 'Euro account', marketValue: 100, currency: 'EUR' });
    await addAsset({ description: 'Yen shares', category: 'STOCKS', marketValue: 5000, cost: 5000, currency: 'JPY' });
    await addAsset({
      description: 'Flat',
      category: 'REAL_ESTATE',
      liquidity: 'ILLIQUID',
      assetType: 'Residential Rental',
      marketValue: 300,
      cost: 350,
      associatedDebt: 120,
      notes: 'x'.repeat(101),
    });
    render(<Assets />);

    await waitFor(() => expect(screen.getByText('Total Assets').nextElementSibling?.textContent).toBe('$500'));
    expect(screen.getByText('⚠ 1 asset not included (exchange rates unavailable)')).toBeTruthy();
    expect(within(categoryCard('STOCKS')).getByText('⚠ 1 not converted')).toBeTruthy();
    // Its only costed asset could not be converted: no gain figure at all.
    expect(within(categoryCard('STOCKS')).queryByText(/gain/)).toBeNull();
    expect(within(categoryCard('REAL_ESTATE')).getByText('-$50 gain')).toBeTruthy();
    const empty = categoryCard('HEDGE_FUNDS');
    expect(within(empty).getByText('No assets added')).toBeTruthy();
    expect(within(empty).getByRole('button', { name: 'Bulk Edit' }).title).toBe('Add multiple assets at once');

    await userEvent.click(within(categoryCard('REAL_ESTATE')).getByText('Real Estate'));
    const card = within(categoryCard('REAL_ESTATE'));
    expect(card.getByText('Real Estate • Residential Rental')).toBeTruthy();
    expect(card.getByText(`${'x'.repeat(100)}...`)).toBeTruthy();
    expect(card.getByText('Debt: $120')).toBeTruthy();
    expect(card.getByText('▼')).toBeTruthy();
  });

  it('edits an asset: the emptied notes are cleared in the database', async () => {
    await addAsset({ description: 'Checking', notes: 'old note' });
    render(<Assets />);
    await userEvent.click(screen.getByText('Cash'));
    await userEvent.click(screen.getByText('Checking'));

    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Edit Asset');
    expect(screen.getByLabelText<HTMLInputElement>(/^Market Value/).value).toBe('1,000');
    await userEvent.clear(screen.getByLabelText('Notes'));
    await userEvent.clear(screen.getByLabelText(/^Market Value/));
    await userEvent.type(screen.getByLabelText(/^Market Value/), '2500');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    expect(await storedAssets()).toMatchObject([{ description: 'Checking', market_value: 2500, notes: null }]);
  });

  it('keeps the dialog open with the database message when the save fails', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    await execute("CREATE TRIGGER refuse_asset BEFORE INSERT ON assets BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    render(<Assets />);
    await userEvent.click(screen.getByRole('button', { name: 'Add First Asset' }));
    await userEvent.type(screen.getByLabelText(/^Description/), 'Cash box');
    await userEvent.type(screen.getByLabelText(/^Market Value/), '10');
    await userEvent.click(screen.getByRole('button', { name: 'Create Asset' }));

    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('disk says no');
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Create Asset' }).disabled).toBe(false);
    expect(log.mock.calls.some(([prefix]) => prefix === '[AssetModal] Save failed:')).toBe(true);
    log.mockRestore();
  });

  // Regression: a save that ended after a backdrop close closed the dialog the user had opened since.
  it('a save that ends after the backdrop closed its dialog leaves the next dialog open', async () => {
    await addAsset({ description: 'Wallet' });
    const save = databaseService.saveAsset.bind(databaseService);
    let release: () => void = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    vi.spyOn(databaseService, 'saveAsset').mockImplementationOnce(async (asset) => {
      await gate;
      return save(asset);
    });
    render(<Assets />);
    const addToCash = () => within(categoryCard('CASH')).getByRole('button', { name: '+ Add' });
    await userEvent.click(addToCash());
    await userEvent.type(screen.getByLabelText(/^Description/), 'Piggy bank');
    await userEvent.type(screen.getByLabelText(/^Market Value/), '5{Enter}');
    await userEvent.click(document.querySelector<HTMLElement>('.form-modal-overlay')!);
    expect(screen.queryByRole('dialog')).toBeNull();

    await userEvent.click(addToCash());
    await userEvent.type(screen.getByLabelText(/^Description/), 'Jar');
    await act(async () => release());
    await waitFor(() => expect(within(categoryCard('CASH')).getByText('2 assets')).toBeTruthy());
    expect(screen.getByLabelText<HTMLInputElement>(/^Description/).value).toBe('Jar');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Create Asset' }).disabled).toBe(false);
  });

  it('deletes an asset after the confirmation that names its debt', async () => {
    await addAsset({ description: 'Boat', category: 'USE_ASSETS', liquidity: 'ILLIQUID', associatedDebt: 4000 });
    await addAsset({ description: 'Wallet' });
    render(<Assets />);
    await userEvent.click(screen.getByText('Use Assets'));
    await userEvent.click(screen.getByTitle('Delete asset'));

    const confirm = screen.getByRole('alertdialog');
    expect(within(confirm).getByRole('heading').textContent).toBe('Delete Asset');
    expect(confirm.textContent).toContain('Are you sure you want to delete Boat?');
    expect(confirm.textContent).toContain(
      'This asset has $4,000 in associated debt that will also be removed from calculations.',
    );
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect((await storedAssets()).map((row) => row.description)).toEqual(['Wallet']);
  });

  // Guards against a failed delete leaving the confirmation open without a word.
  it("shows the store's message in the confirmation when the delete fails", async () => {
    await addAsset({ description: 'Vault' });
    await execute("CREATE TRIGGER keep_all BEFORE DELETE ON assets BEGIN SELECT RAISE(ABORT, 'asset is locked'); END");
    render(<Assets />);
    await userEvent.click(within(categoryCard('CASH')).getByText('Cash'));
    await userEvent.click(screen.getByTitle('Delete asset'));
    const confirm = screen.getByRole('alertdialog');
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    expect((await within(confirm).findByRole('alert')).textContent).toContain('asset is locked');
    expect((await storedAssets()).map((row) => row.description)).toEqual(['Vault']);
  });

  // Guards against a bulk save that stores part of its entries when one fails.
  it('hands a category to the bulk editor and saves its entries all or nothing', async () => {
    const kept = await addAsset({ description: 'A' });
    const doomed = await addAsset({ description: 'B' });
    await execute(
      `CREATE TRIGGER keep_b BEFORE DELETE ON assets WHEN OLD.id = '${doomed.id}' BEGIN SELECT RAISE(ABORT, 'locked'); END`,
    );
    render(<Assets />);
    await userEvent.click(within(categoryCard('CASH')).getByRole('button', { name: 'Bulk Edit' }));

    const editor = bulkEditor!;
    expect(editor.request).toMatchObject({ category: 'CASH', isEditMode: true });
    expect(editor.request.rows.map((row) => [row.rowId, row.entityId, row.isDirty])).toEqual([
      [kept.id, kept.id, false],
      [doomed.id, doomed.id, false],
    ]);
    expect([editor.portfolioId, editor.portfolioCurrency]).toEqual([portfolioId, 'USD']);

    const base = { category: 'CASH', liquidity: 'LIQUID', currency: 'USD', marketValue: 1 } as const;
    const entries: BulkSaveEntry<Asset>[] = [
      { ...base, description: 'C' },
      { ...base, id: kept.id, description: 'A2', marketValue: 2 },
      { id: doomed.id, isMarkedForDeletion: true },
    ];
    const before = getStore().getState().assets;
    const refused = await act(() => editor.onSave(entries));
    expect(refused).toEqual({
      success: false,
      created: 0,
      updated: 0,
      deleted: 0,
      error: 'Failed to update 3 of 3 assets',
    });
    expect((await storedAssets()).map((row) => [row.description, row.market_value])).toEqual([
      ['A', 1000],
      ['B', 1000],
    ]);
    expect(getStore().getState().assets).toBe(before);

    await execute('DROP TRIGGER keep_b');
    expect(await act(() => editor.onSave(entries))).toEqual({ success: true, created: 0, updated: 2, deleted: 1 });
    expect((await storedAssets()).map((row) => [row.description, row.market_value])).toEqual([
      ['A2', 2],
      ['C', 1],
    ]);
    expect(getStore().getState().assets).toEqual(await databaseService.getAssets(portfolioId));

    await userEvent.click(within(categoryCard('OTHERS')).getByRole('button', { name: 'Bulk Edit' }));
    expect(bulkEditor!.request).toEqual({ category: 'OTHERS', isEditMode: false, rows: [] });
  });
});
