// @vitest-environment jsdom
// The grid's display cells and the asset grid's blank row.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import type { ValidationResult } from '../shared/domain';
import { createEmptyAssetRow } from './BulkAssetEntry';
import { CurrencyCell, PercentageCell, RowErrorIndicator } from './cells';

afterEach(cleanup);

describe('CurrencyCell and PercentageCell', () => {
  it.each([
    ['a missing amount', <CurrencyCell value={null} />, 'bulk-entry-cell-empty', '—', null],
    [
      'an amount in dollars, by default',
      <CurrencyCell value={1234.56} />,
      'bulk-entry-cell-currency',
      '$1,235',
      '1234.56',
    ],
    [
      'an amount in the row currency',
      <CurrencyCell value={50} currency="EUR" />,
      'bulk-entry-cell-currency',
      '€50',
      '50',
    ],
    ['a missing percentage', <PercentageCell value={undefined} />, 'bulk-entry-cell-empty', '—', null],
    [
      'a percentage with two decimals',
      <PercentageCell value={12.5} />,
      'bulk-entry-cell-percentage',
      '12.50%',
      '12.50%',
    ],
  ])('show %s', (_, cell, className, text, tooltip) => {
    const { container } = render(cell);
    const shown = container.firstElementChild!;
    expect([shown.className, shown.textContent, shown.getAttribute('title')]).toEqual([className, text, tooltip]);
  });
});

describe('RowErrorIndicator', () => {
  const finding = (severity: 'error' | 'warning', message?: string): ValidationResult => ({
    field: 'name',
    isValid: severity !== 'error',
    severity,
    message,
  });

  it('shows nothing without an error, warnings included', () => {
    const { container } = render(<RowErrorIndicator errors={[finding('warning', 'Converted')]} />);
    expect(container.innerHTML).toBe('');
  });

  it('counts the errors and lists them while the pointer rests on the badge', () => {
    render(
      <RowErrorIndicator
        errors={[finding('error', 'Name is required'), finding('warning', 'Converted'), finding('error')]}
      />,
    );
    const badge = screen.getByText('2');
    expect(badge.className).toBe('bulk-entry-row-error-indicator');
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.mouseEnter(badge);
    expect([...screen.getByRole('tooltip').querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Name is required',
      'Invalid value',
    ]);
    fireEvent.mouseLeave(badge);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});

describe('createEmptyAssetRow', () => {
  it("starts a blank, untouched row of the grid's category with that category's liquidity", () => {
    const row = createEmptyAssetRow('REAL_ESTATE', 'EUR');
    const { rowId, ...rest } = row;
    expect(rowId).toMatch(/^[0-9a-f-]{36}$/);
    expect(rest).toEqual({
      validationErrors: [],
      isDirty: false,
      isTouched: false,
      description: '',
      category: 'REAL_ESTATE',
      liquidity: 'ILLIQUID',
      marketValue: 0,
      currency: 'EUR',
    });
    expect(createEmptyAssetRow('CASH', 'USD').rowId).not.toBe(rowId);
  });
});
