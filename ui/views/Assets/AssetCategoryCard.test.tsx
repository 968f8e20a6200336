// @vitest-environment jsdom
// An asset card and a record card show a value that could not be read as
// unreadable, never as $0 nor as the stored text, and their totals count it apart.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { asset } from '../../shared/analytics/__fixtures__/records';
import { RecordCards } from '../../shared/forms/RecordList';
import { AssetCategoryCard } from './AssetCategoryCard';
import { buildAssetOverview } from './assetOverview';

afterEach(cleanup);

const STORED = 'v1:stored-text';

describe('a value that could not be read on a card', () => {
  it('reads "Unreadable" for the asset value, debt and texts, without a gain, and is counted on the category', () => {
    const assets = [
      asset({
        id: 'a',
        category: 'STOCKS',
        description: STORED,
        marketValue: NaN,
        cost: 50,
        associatedDebt: NaN,
        notes: STORED,
        unreadable: { description: STORED, market_value: STORED, associated_debt: STORED, notes: STORED },
      }),
      asset({ id: 'b', category: 'STOCKS', description: 'Fund', marketValue: 200, cost: 50 }),
    ];
    const group = buildAssetOverview(assets, 'USD', {}).groups.find((candidate) => candidate.category === 'STOCKS')!;
    const { container } = render(
      <AssetCategoryCard
        group={group}
        baseCurrency="USD"
        isExpanded
        onToggle={vi.fn()}
        onAdd={vi.fn()}
        onBulkEdit={vi.fn()}
        onEdit={vi.fn()}
        onDelete={vi.fn()}
      />,
    );
    const cards = Array.from(container.querySelectorAll('.asset-card'));
    expect(cards.map((card) => card.querySelector('.asset-card-name')?.textContent)).toEqual(['Unreadable', 'Fund']);
    expect(cards.map((card) => card.querySelector('.asset-card-value')?.textContent)).toEqual(['Unreadable', '$200']);
    expect(cards[0]?.querySelector('.asset-card-debt')?.textContent).toBe('Debt: Unreadable');
    expect(cards[0]?.querySelector('.asset-card-notes')?.textContent).toBe('Unreadable');
    expect(cards[0]?.querySelector('.asset-gain')).toBeNull();
    expect(container.textContent).not.toContain(STORED);
    expect(container.querySelector('.asset-category-total')?.textContent).toBe('$200');
    expect(screen.getByText('⚠ 1 could not be read')).toBeTruthy();
  });

  it.each<[string, Record<string, string> | undefined, string]>([
    ['an unreadable name', { description: STORED }, 'Unreadable'],
    ['an unreadable amount beside a readable name', { amount: STORED }, STORED],
    ['every value read', undefined, STORED],
  ])('names a record card right with %s', (_case, unreadable, name) => {
    const { container } = render(
      <RecordCards
        records={[{ id: 'r', name: STORED, unreadable }]}
        detail={() => null}
        amount={() => ''}
        tone="negative"
        deleteTitle="Delete"
        onEdit={vi.fn()}
        onDelete={vi.fn()}
      />,
    );
    expect(container.querySelector('.record-card-name')?.textContent).toBe(name);
  });
});
