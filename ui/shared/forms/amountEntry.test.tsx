// @vitest-environment jsdom
// The shared table of typed and pasted numbers, run through the dialogs' money
// field and the grids' amount cell: what cannot be read as the amount meant is
// refused with its reason, never turned into another number.
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import type { RenderEditCellProps } from 'react-data-grid';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { CurrencyCellEditor } from '../../bulk-entry/cellEditors';
import { AMOUNT_REFUSALS } from '../format';
import { TYPED_NUMBERS } from '../format/__fixtures__/typedNumbers';
import { CurrencyInput } from '.';
import { displayTextOf } from './CurrencyInput';

afterEach(cleanup);

const PASTED = TYPED_NUMBERS.map(([text, amount]) => [text, amount] as const);

function DialogField() {
  const [value, setValue] = useState<number | null>(7);
  return (
    <>
      <CurrencyInput id="money" value={value} onChangeValue={setValue} />
      <output data-testid="reported">{String(value)}</output>
    </>
  );
}

// The grid commits the editor's row on an Enter that reaches the cell around the editor.
function renderCell(onRowChange = vi.fn()) {
  const row = { amount: 100 };
  const gridEnter = vi.fn();
  const props = { row, column: { key: 'amount' }, onRowChange, onClose: vi.fn() } as unknown as RenderEditCellProps<
    typeof row
  >;
  render(
    <div onKeyDown={(event) => event.key === 'Enter' && gridEnter()}>
      <CurrencyCellEditor {...props} />
    </div>,
  );
  return { onRowChange, gridEnter };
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

  // Regression: Enter on a refused or unfinished amount reached the grid, which stored the row as it stood (0 or 1.23).
  it.each(PASTED)('the grid cell given %j over its selected value', async (text, outcome) => {
    const { onRowChange, gridEnter } = renderCell();
    await userEvent.paste(text);
    await userEvent.keyboard('{Enter}');
    if (typeof outcome === 'number') {
      expect(onRowChange).toHaveBeenLastCalledWith({ amount: outcome }, true);
      expect(shownRefusal()).toBeNull();
      return;
    }
    // The editor stays open with its reason, and the cell keeps its amount.
    expect(field().value).toBe(outcome === 'incomplete' ? text : '100');
    expect(onRowChange.mock.calls.every(([row, commit]) => row.amount === 100 && commit !== true)).toBe(true);
    expect(gridEnter).not.toHaveBeenCalled();
    expect(shownRefusal()).toBe(AMOUNT_REFUSALS[outcome === 'incomplete' ? 'grouping' : outcome]);
  });

  it('a grid cell typed into past a refused key ("1.234,56") stores nothing of it on Enter', async () => {
    const { onRowChange, gridEnter } = renderCell();
    await userEvent.keyboard('1.234,56{Enter}');
    expect(field().value).toBe('1.23');
    expect(onRowChange).toHaveBeenLastCalledWith({ amount: 100 });
    expect(gridEnter).not.toHaveBeenCalled();
    expect(shownRefusal()).toBe(AMOUNT_REFUSALS.decimals);
  });

  // Guards against a refused key dropping the selection, which made "$250" over 100 read 100,250.
  it.each(['$250', ' 250', 'x250'])('typing %j over a selected 100 in a grid cell stores 250', async (typed) => {
    const { onRowChange } = renderCell();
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
