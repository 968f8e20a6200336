// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { CurrencyInput, CurrencySelect, DeleteConfirmDialog, EmptyState, UnconvertedWarning } from '.';

afterEach(cleanup);

describe('EmptyState', () => {
  it.each([
    ['label and callback show the button', 'Add First', true, true],
    ['a label alone shows no button', 'Add First', false, false],
    ['a callback alone shows no button', undefined, true, false],
  ])('%s', async (_case, actionLabel, withCallback, shown) => {
    const onAction = vi.fn();
    render(
      <EmptyState
        icon={<svg data-testid="icon" />}
        title="Nothing Here"
        description="Add something."
        actionLabel={actionLabel}
        onAction={withCallback ? onAction : undefined}
      />,
    );
    expect(screen.getByRole('heading', { name: 'Nothing Here' })).toBeTruthy();
    expect(screen.getByTestId('icon')).toBeTruthy();
    expect(screen.queryByRole('button') !== null).toBe(shown);
    if (shown) {
      await userEvent.click(screen.getByRole('button', { name: 'Add First' }));
      expect(onAction).toHaveBeenCalledTimes(1);
    }
  });
});

function renderDialog(props: Partial<Parameters<typeof DeleteConfirmDialog>[0]> = {}) {
  const onCancel = vi.fn();
  const onConfirm = vi.fn();
  const view = render(
    <DeleteConfirmDialog
      isOpen
      itemName="Checking"
      itemType="asset"
      onCancel={onCancel}
      onConfirm={onConfirm}
      {...props}
    />,
  );
  return { onCancel, onConfirm, ...view };
}

describe('DeleteConfirmDialog', () => {
  it.each([
    ['portfolio', 'Delete Portfolio'],
    ['asset', 'Delete Asset'],
    ['liability', 'Delete Liability'],
    ['income', 'Delete Income'],
    ['expense', 'Delete Expense'],
    ['toString', 'Delete Item'],
    [undefined, 'Delete Item'],
  ])('itemType %s gives the title %s', (itemType, title) => {
    renderDialog({ itemType });
    expect(screen.getByRole('heading').textContent).toBe(title);
  });

  it('asks about the named record, shows the impact only when given, and warns it cannot be undone', () => {
    const { rerender, onCancel, onConfirm } = renderDialog();
    const dialog = screen.getByRole('alertdialog');
    expect(dialog.textContent).toContain('Are you sure you want to delete Checking?');
    expect(screen.getByText('Checking').tagName).toBe('STRONG');
    expect(screen.queryByText('Impact:')).toBeNull();
    expect(dialog.textContent).toContain('This action cannot be undone.');

    rerender(
      <DeleteConfirmDialog
        isOpen
        itemName="Checking"
        impactDescription="Debt goes too."
        onCancel={onCancel}
        onConfirm={onConfirm}
      />,
    );
    expect(screen.getByText('Impact:')).toBeTruthy();
    expect(screen.getByText('Debt goes too.')).toBeTruthy();
  });

  it('cancels on Escape and on the backdrop, confirms on Enter, and ignores clicks inside the box', async () => {
    const { onCancel, onConfirm, container } = renderDialog();
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.keyDown(window, { key: 'Enter' });
    await userEvent.click(screen.getByText('This action cannot be undone.'));
    expect([onCancel.mock.calls.length, onConfirm.mock.calls.length]).toEqual([1, 1]);
    await userEvent.click(container.querySelector('.delete-confirm-overlay')!);
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect([onCancel.mock.calls.length, onConfirm.mock.calls.length]).toEqual([2, 2]);
  });

  // Guards against one Enter both cancelling (the focused button) and deleting (the page-wide key).
  it('Enter on the focused Cancel button only cancels', async () => {
    const { onCancel, onConfirm } = renderDialog();
    // The dialog takes the focus itself first, so that a plain Enter confirms.
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('alertdialog')));
    screen.getByRole('button', { name: 'Cancel' }).focus();
    await userEvent.keyboard('{Enter}');
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it('Enter while a page button outside the dialog has the focus confirms, without pressing that button', async () => {
    const outside = vi.fn();
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    render(
      <>
        <button type="button" onClick={outside}>
          Delete asset
        </button>
        <DeleteConfirmDialog isOpen itemName="Checking" onCancel={onCancel} onConfirm={onConfirm} />
      </>,
    );
    screen.getByRole('button', { name: 'Delete asset' }).focus();
    await userEvent.keyboard('{Enter}');
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(outside).not.toHaveBeenCalled();
  });

  it('renders nothing and hears no key while closed', () => {
    const { onCancel, onConfirm, container } = renderDialog({ isOpen: false });
    expect(container.innerHTML).toBe('');
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(onCancel).not.toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});

function MoneyField({ initial = null, allowNegative = false }: { initial?: number | null; allowNegative?: boolean }) {
  const [value, setValue] = useState<number | null>(initial);
  return (
    <>
      <CurrencyInput id="money" value={value} allowNegative={allowNegative} onChangeValue={setValue} />
      <output data-testid="reported">{value === null ? 'null' : String(value)}</output>
      <button type="button" onClick={() => setValue(99)}>
        outside
      </button>
    </>
  );
}

const field = () => screen.getByRole<HTMLInputElement>('textbox');
const reported = () => screen.getByTestId('reported').textContent;

describe('CurrencyInput', () => {
  it.each([
    ['12345', false, '12,345', '12345'],
    ['-5', false, '5', '5'],
    ['-5', true, '-5', '-5'],
    ['-', true, '-', 'null'],
    ['0012.345', false, '12.34', '12.34'],
    ['.5', false, '.5', '0.5'],
    ['1a2b', false, '12', '12'],
  ])('typing %s (negatives %s) shows %s and reports %s', async (typed, allowNegative, shown, value) => {
    render(<MoneyField allowNegative={allowNegative} />);
    await userEvent.type(field(), typed);
    expect(field().value).toBe(shown);
    expect(reported()).toBe(value);
  });

  it('reports null when cleared and shows the value formatted once the focus leaves', async () => {
    render(<MoneyField initial={1234.5} />);
    expect(field().value).toBe('1,234.5');
    await userEvent.clear(field());
    expect(reported()).toBe('null');
    await userEvent.type(field(), '1234.5');
    await userEvent.tab();
    expect(field().value).toBe('1,234.5');
    expect(field().placeholder).toBe('0.00');
    expect(field().inputMode).toBe('decimal');
    expect(field().autocomplete).toBe('off');
  });

  it('keeps the typed text while focused and shows an outside change after the focus leaves', () => {
    render(<MoneyField initial={5} />);
    fireEvent.focus(field());
    fireEvent.change(field(), { target: { value: '7' } });
    fireEvent.click(screen.getByRole('button', { name: 'outside' }));
    expect(field().value).toBe('7');
    fireEvent.blur(field());
    expect(field().value).toBe('99');
  });

  // Guards against exponent notation: 1e-7 would read as the digits "17".
  it('shows a tiny stored amount in positional notation', () => {
    render(<MoneyField initial={0.0000001} />);
    expect(field().value).toBe('0.00');
  });
});

describe('CurrencySelect', () => {
  it('lists the 32 currencies from USD to TRY with code, symbol and name, and reports a choice', async () => {
    const onChange = vi.fn();
    render(<CurrencySelect id="currency" value="USD" className="extra" onChange={onChange} />);
    const select = screen.getByRole<HTMLSelectElement>('combobox');
    const options = Array.from(select.options);
    expect(options).toHaveLength(32);
    expect(options.map((option) => option.value).filter((_, index) => index === 0 || index === 31)).toEqual([
      'USD',
      'TRY',
    ]);
    expect(options.slice(0, 4).map((option) => option.textContent)).toEqual([
      'USD ($) - US Dollar',
      'EUR (€) - Euro',
      'GBP (£) - British Pound',
      'CHF (CHF) - Swiss Franc',
    ]);
    expect(select.className).toBe('form-modal-select extra');
    await userEvent.selectOptions(select, 'CHF');
    expect(onChange).toHaveBeenCalledWith('CHF');
  });
});

describe('UnconvertedWarning', () => {
  const lines = () => Array.from(document.querySelectorAll('.unconverted-warning'), (line) => line.textContent);

  it.each<[string, number, number, string[]]>([
    ['nothing left out', 0, 0, []],
    ['one without a rate', 1, 0, ['⚠ 1 item not included in totals (exchange rates unavailable)']],
    ['one unreadable', 0, 1, ['⚠ 1 value could not be read and is not included in totals']],
    [
      'both, each counted apart',
      2,
      3,
      [
        '⚠ 2 items not included in totals (exchange rates unavailable)',
        '⚠ 3 values could not be read and are not included in totals',
      ],
    ],
  ])('%s', (_case, count, unreadable, expected) => {
    render(<UnconvertedWarning count={count} unreadable={unreadable} />);
    expect(lines()).toEqual(expected);
  });
});
