// @vitest-environment jsdom
// One table of typed and pasted amounts, run through the dialogs' money field
// and the grids' amount cell: what cannot be read as the amount meant is
// refused with its reason, never turned into another number.
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import type { RenderEditCellProps } from 'react-data-grid';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { CurrencyCellEditor } from '../../bulk-entry/cellEditors';
import { AMOUNT_REFUSALS } from '../format';
import { CurrencyInput } from '.';
import { displayTextOf } from './CurrencyInput';

afterEach(cleanup);

// 'incomplete': a grouping the user may still finish ("12,5" on its way to
// "12,500"): kept as typed with the message, but it is no amount.
type Outcome = number | keyof typeof AMOUNT_REFUSALS | 'incomplete';

const PASTED: [string, Outcome][] = [
  ['1,234.56', 1234.56],
  ['1,250', 1250],
  ['12,500.75', 12500.75],
  ['1,234,567', 1234567],
  // Regression: a comma anywhere was read as a thousands separator, so "12,5" was stored as 125.
  ['12,5', 'incomplete'],
  ['1,25', 'incomplete'],
  ['1,2345', 'grouping'],
  ['1234,567', 'grouping'],
  [',125', 'grouping'],
  ['1,,250', 'grouping'],
  ['12,5.5', 'grouping'],
  ['0.5', 0.5],
  ['1000000000000000', 1e15],
  ['1.234,56', 'notation'],
  ['12 345,67', 'notation'],
  ['1e308', 'notation'],
  ['$250', 'notation'],
  ['１２３', 'notation'],
  ['١٢٣', 'notation'],
  ['12.345', 'decimals'],
  ['9'.repeat(309), 'tooLarge'],
  ['1000000000000001', 'tooLarge'],
];

function DialogField() {
  const [value, setValue] = useState<number | null>(7);
  return (
    <>
      <CurrencyInput id="money" value={value} onChangeValue={setValue} />
      <output data-testid="reported">{String(value)}</output>
    </>
  );
}

function renderCell(onRowChange = vi.fn()) {
  const row = { amount: 100 };
  const props = { row, column: { key: 'amount' }, onRowChange, onClose: vi.fn() } as unknown as RenderEditCellProps<typeof row>;
  render(<CurrencyCellEditor {...props} />);
  return onRowChange;
}

const field = () => screen.getByRole<HTMLInputElement>('textbox');
const shownRefusal = () => screen.queryByRole('alert')?.textContent ?? null;

describe('amount entry', () => {
  it.each(PASTED)('the dialog field given %j', async (text, outcome) => {
    render(<DialogField />);
    await userEvent.clear(field());
    await userEvent.paste(text);
    if (typeof outcome === 'number') {
      expect(screen.getByTestId('reported').textContent).toBe(String(outcome));
      expect(shownRefusal()).toBeNull();
    } else if (outcome === 'incomplete') {
      expect(field().value).toBe(text);
      expect(screen.getByTestId('reported').textContent).toBe('null');
      expect(shownRefusal()).toBe(AMOUNT_REFUSALS.grouping);
    } else {
      expect(field().value).toBe('');
      expect(screen.getByTestId('reported').textContent).toBe('null');
      expect(shownRefusal()).toBe(AMOUNT_REFUSALS[outcome]);
    }
  });

  it.each(PASTED)('the grid cell given %j over its selected value', async (text, outcome) => {
    const onRowChange = renderCell();
    await userEvent.paste(text);
    if (typeof outcome === 'number') {
      expect(onRowChange).toHaveBeenLastCalledWith({ amount: outcome });
    } else if (outcome === 'incomplete') {
      // The text stays to be finished; the cell keeps its amount, and Enter does not store the text.
      expect(field().value).toBe(text);
      await userEvent.keyboard('{Enter}');
      expect(onRowChange.mock.calls).toEqual([[{ amount: 100 }]]);
      expect(shownRefusal()).toBe(AMOUNT_REFUSALS.grouping);
    } else {
      expect(field().value).toBe('100');
      expect(onRowChange).not.toHaveBeenCalled();
      expect(shownRefusal()).toBe(AMOUNT_REFUSALS[outcome]);
    }
  });

  // Guards against a refused key dropping the selection, which made "$250" over 100 read 100,250.
  it.each(['$250', ' 250', 'x250'])('typing %j over a selected 100 in a grid cell stores 250', async (typed) => {
    const onRowChange = renderCell();
    await userEvent.keyboard(typed);
    expect(field().value).toBe('250');
    expect(onRowChange).toHaveBeenLastCalledWith({ amount: 250 });
  });

  // The dialog field groups the digits itself: its own commas never stand in the way of an edit.
  it.each<[string, number | null, string, number | null]>([
    ['typing 12500', null, '12500', 12500],
    ['typing 1,250 with its comma', null, '1,250', 1250],
    ['typing 12,5', null, '12,5', null],
    ['a digit after a grouped 1,234', 1234, '5', 12345],
    ['deleting the last digit of 1,234', 1234, '{Backspace}', 123],
  ])('the dialog field, %s', async (_case, start, keys, reported) => {
    function Field() {
      const [value, setValue] = useState<number | null>(start);
      return (
        <>
          <CurrencyInput id="money" value={value} onChangeValue={setValue} />
          <output data-testid="reported">{String(value)}</output>
        </>
      );
    }
    render(<Field />);
    await userEvent.click(field());
    await userEvent.keyboard(keys);
    expect(screen.getByTestId('reported').textContent).toBe(String(reported));
    expect(field().value).toBe(reported === null ? keys : displayTextOf(reported, false));
    expect(shownRefusal()).toBe(reported === null ? AMOUNT_REFUSALS.grouping : null);
  });
});
