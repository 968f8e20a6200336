// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import type { CurrencyCode } from '../shared/domain';
import { BulkEntryToolbar } from './BulkEntryToolbar';
import type { BulkEntrySummary } from './rowModel';

afterEach(cleanup);

const summary = (totalValue: number, unconvertedRows: number): BulkEntrySummary => ({
  totalRows: 2,
  errorRows: 0,
  validRows: 2,
  totalValue,
  unconvertedRows,
  deletedRows: 0,
});

describe('bulk grid toolbar', () => {
  // Regression: "Total Value: $312,500" over yen and francs added as one.
  it.each<[CurrencyCode, number, number, string]>([
    ['JPY', 300_000, 1, 'Total Value: ¥300,000 1 row not in the total (exchange rates unavailable)'],
    ['CHF', 9_079, 0, 'Total Value: CHF 9,079'],
    ['CNY', 12_500, 2, 'Total Value: CN¥12,500 2 rows not in the total (exchange rates unavailable)'],
    ['EUR', -50, 0, 'Total Value: -€50'],
  ])('%s total of %s with %s rows left out', (currency, total, leftOut, text) => {
    const { container } = render(
      <BulkEntryToolbar
        summary={summary(total, leftOut)}
        currency={currency}
        isSaving={false}
        onSave={() => {}}
        onCancel={() => {}}
        onAddRow={() => {}}
      />,
    );
    const items = [...container.querySelectorAll('.bulk-entry-summary-item')].map((item) => item.textContent);
    expect(items.slice(2).join(' ')).toBe(text);
  });
});
