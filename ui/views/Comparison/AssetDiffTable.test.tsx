// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';

import type { AssetDiff } from '../../shared/comparison';
import { AssetDiffTable } from './AssetDiffTable';

afterEach(cleanup);

const row = (
  description: string,
  category: string,
  status: AssetDiff['status'],
  oldValue: number | null,
  newValue: number | null,
): AssetDiff => {
  const valueDelta = oldValue !== null && newValue !== null ? newValue - oldValue : null;
  return {
    assetId: description,
    description,
    category,
    status,
    oldValue,
    newValue,
    valueDelta,
    percentChange: valueDelta !== null && oldValue ? (valueDelta / oldValue) * 100 : null,
  };
};

const DIFFS = [
  row('Savings', 'CASH', 'CHANGED', 1000, 1500),
  row('House', 'REAL_ESTATE', 'UNCHANGED', 300000, 300000),
  row('Fund', 'STOCKS', 'ADDED', null, 2500),
  row('Checking', 'CASH', 'REMOVED', 400, null),
];

const assetColumn = () =>
  screen
    .getAllByRole('row')
    .filter((r) => r.classList.contains('asset-diff-row'))
    .map((r) => within(r).getAllByRole('cell')[0]?.textContent);

describe('AssetDiffTable', () => {
  it('shows the empty text and no column headers without rows', () => {
    render(<AssetDiffTable diffs={[]} currency="USD" />);
    expect(screen.getByText('Asset Changes')).toBeTruthy();
    expect(screen.getByText('No asset changes to display')).toBeTruthy();
    expect(screen.queryByRole('columnheader')).toBeNull();
  });

  it('counts statuses, groups by category and formats each row', () => {
    render(<AssetDiffTable diffs={DIFFS} currency="USD" title="Changes" />);
    expect([...document.querySelectorAll('.asset-diff-chip')].map((c) => c.textContent)).toEqual([
      '1 Added',
      '1 Removed',
      '1 Changed',
      '1 Unchanged',
    ]);
    const groups = screen.getAllByRole('row').filter((r) => r.classList.contains('asset-diff-group'));
    // Regression: the rows carried aria-expanded, which a table row may not; the state is on a button inside.
    expect(groups.map((g) => g.getAttribute('aria-expanded'))).toEqual([null, null, null]);
    expect(groups.map((g) => within(g).getByRole('button').getAttribute('aria-label'))).toEqual([
      'Cash category, 2 assets',
      'Public Equity category, 1 asset',
      'Real Estate category, 1 asset',
    ]);
    expect(groups[1]?.textContent).toContain('Public Equity (1 asset)');
    const savings = screen.getByText('Savings').closest('tr')!;
    expect(
      within(savings)
        .getAllByRole('cell')
        .map((c) => c.textContent),
    ).toEqual(['Savings', 'Cash', '↕ Changed', '$1,000', '$1,500', '$500+50.0%']);
    const fund = screen.getByText('Fund').closest('tr')!;
    expect(
      within(fund)
        .getAllByRole('cell')
        .map((c) => c.textContent),
    ).toEqual(['Fund', 'Public Equity', '+ Added', '—', '$2,500', '']);
    expect(within(screen.getByText('Checking').closest('tr')!).getByText('− Removed')).toBeTruthy();
  });

  it('sorts by a clicked column, toggles on a second click, and keeps null values last', async () => {
    const user = userEvent.setup();
    render(<AssetDiffTable diffs={DIFFS} currency="USD" />);
    const header = (name: string) => screen.getByRole('columnheader', { name: new RegExp(`^${name}`) });
    expect(header('Category').getAttribute('aria-sort')).toBe('ascending');
    expect(header('Category').textContent).toBe('Category ▲');

    await user.click(header('Asset'));
    expect(assetColumn()).toEqual(['Checking', 'Savings', 'Fund', 'House']);
    await user.click(header('Asset'));
    expect(header('Asset').getAttribute('aria-sort')).toBe('descending');
    expect(assetColumn()).toEqual(['Savings', 'Checking', 'House', 'Fund']);

    header('Old Value').focus();
    await user.keyboard('{Enter}');
    expect(header('Old Value').textContent).toBe('Old Value ▲');
    expect(assetColumn()).toEqual(['Checking', 'Savings', 'House', 'Fund']);
    await user.click(header('Old Value'));
    expect(assetColumn()).toEqual(['House', 'Savings', 'Checking', 'Fund']);
    expect(header('Category').getAttribute('aria-sort')).toBe('none');
  });

  it('folds a category to its header row and opens it again', async () => {
    const user = userEvent.setup();
    render(<AssetDiffTable diffs={DIFFS} currency="USD" />);
    const cash = screen.getByRole('button', { name: 'Cash category, 2 assets' });
    await user.click(cash);
    expect(cash.getAttribute('aria-expanded')).toBe('false');
    expect(cash.textContent).toContain('▶ Cash (2 assets)');
    expect(assetColumn()).toEqual(['Fund', 'House']);
    cash.focus();
    await user.keyboard('{Enter}');
    expect(assetColumn()).toEqual(['Savings', 'Checking', 'Fund', 'House']);
  });

  it('shows a value that could not be read as unreadable, without a change, and sorts it last', async () => {
    const unread = { ...row('Vault', 'CASH', 'CHANGED', null, 700), oldValue: NaN };
    render(
      <AssetDiffTable
        diffs={[row('Savings', 'CASH', 'CHANGED', 1000, 1500), unread, row('Till', 'CASH', 'CHANGED', 5, 6)]}
        currency="USD"
      />,
    );
    const vault = screen.getByText('Vault').closest('tr')!;
    expect(
      within(vault)
        .getAllByRole('cell')
        .map((c) => c.textContent),
    ).toEqual(['Vault', 'Cash', '↕ Changed', 'Unreadable', '$700', '']);
    const user = userEvent.setup();
    await user.click(screen.getByRole('columnheader', { name: /^Old Value/ }));
    expect(assetColumn()).toEqual(['Till', 'Savings', 'Vault']);
    await user.click(screen.getByRole('columnheader', { name: /^Old Value/ }));
    expect(assetColumn()).toEqual(['Savings', 'Till', 'Vault']);
  });
});
