// @vitest-environment jsdom
// How the item dialog closes: never by Escape, "×" or "Cancel" while it saves,
// by the backdrop at any time, and a save that finishes after a backdrop
// close does not close the page's next dialog.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ItemFormModal } from './ItemFormModal';
import type { ItemFormState } from './itemForm';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const INITIAL: ItemFormState<'LOANS'> = { name: 'Car', category: 'LOANS', amount: 10, currency: 'USD', notes: '' };

function renderSaving() {
  let finish: () => void = () => {};
  let fail: (failure: Error) => void = () => {};
  const onSave = vi.fn(
    () =>
      new Promise<void>((resolve, reject) => {
        finish = resolve;
        fail = reject;
      }),
  );
  const onClose = vi.fn();
  const dialog = (isOpen: boolean) => (
    <ItemFormModal
      isOpen={isOpen}
      idPrefix="liability"
      title="Edit Liability"
      saveLabel="Save Changes"
      amountCaption="Total"
      categoryOptions={[{ value: 'LOANS', label: 'Loans', description: '' }]}
      initial={INITIAL}
      amountColumn="current_balance"
      saveFailureText="Failed to save liability"
      logTag="[LiabilityModal]"
      onSave={onSave}
      onClose={onClose}
    />
  );
  const view = render(dialog(true));
  return {
    onSave,
    onClose,
    finish: () => act(async () => finish()),
    fail: (failure: Error) => act(async () => fail(failure)),
    setOpen: (isOpen: boolean) => view.rerender(dialog(isOpen)),
  };
}

describe('item dialog while saving', () => {
  it.each<[string, () => void]>([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['Cancel', () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
  ])('ignores %s and closes once the save is done', async (_case, attempt) => {
    const { onSave, onClose, finish } = renderSaving();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(onSave).toHaveBeenCalledWith({
      name: 'Car',
      category: 'LOANS',
      amount: 10,
      currency: 'USD',
      notes: undefined,
    });
    expect(screen.getByRole('button', { name: 'Saving...' })).toBeTruthy();
    attempt();
    expect(onClose).not.toHaveBeenCalled();
    await finish();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes from the backdrop at once and not again when the save completes', async () => {
    const { onClose, finish, setOpen } = renderSaving();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    fireEvent.click(document.querySelector('.form-modal-overlay')!);
    expect(onClose).toHaveBeenCalledTimes(1);
    setOpen(false);
    await finish();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  // Regression: a save that ended after the page had opened the dialog again closed that new dialog.
  it.each<[string, (save: ReturnType<typeof renderSaving>) => Promise<void>]>([
    ['succeeds', (save) => save.finish()],
    ['fails', (save) => save.fail(new Error('disk says no'))],
  ])('leaves the reopened dialog alone when the earlier save %s', async (_case, settle) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const save = renderSaving();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    fireEvent.click(document.querySelector('.form-modal-overlay')!);
    save.setOpen(false);
    save.setOpen(true);
    await settle(save);
    expect(save.onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Save Changes' }).disabled).toBe(false);
  });
});

describe('amount caption', () => {
  // Guards against the caption reading "($)" whatever currency is chosen.
  it.each([
    ['USD', 'Total ($) *'],
    ['EUR', 'Total (€) *'],
    ['CHF', 'Total (CHF) *'],
    ['JPY', 'Total (¥) *'],
  ])('with %s chosen reads %j', async (currency, caption) => {
    renderSaving();
    await userEvent.selectOptions(screen.getByLabelText('Currency'), currency);
    expect(document.querySelector('label[for="liability-amount"]')?.textContent).toBe(caption);
  });
});

describe('a field whose stored value could not be read', () => {
  const STORED = 'v1:stored-text';
  const HINT =
    'This value could not be read; type a new one to replace it, or leave it empty to keep the stored value.';

  function renderUnread(form: Partial<ItemFormState<'LOANS'>>, unreadable: Record<string, string>) {
    const onSave = vi.fn(() => Promise.resolve());
    render(
      <ItemFormModal
        isOpen
        idPrefix="liability"
        title="Edit Liability"
        saveLabel="Save Changes"
        amountCaption="Total"
        categoryOptions={[{ value: 'LOANS', label: 'Loans', description: '' }]}
        initial={{ ...INITIAL, ...form }}
        record={{ unreadable }}
        amountColumn="current_balance"
        saveFailureText="Failed to save liability"
        logTag="[LiabilityModal]"
        onSave={onSave}
        onClose={vi.fn()}
      />,
    );
    return onSave;
  }

  const hintUnder = (id: string) =>
    document.getElementById(id)?.parentElement?.querySelector('.form-modal-field-unread')?.textContent;

  // field id, the form's value for it and its stored column, the saved key, what is typed and what it saves as.
  it.each<[string, Partial<ItemFormState<'LOANS'>>, string, 'name' | 'amount' | 'notes', string, unknown, unknown]>([
    ['liability-description', { name: STORED }, 'description', 'name', 'Home loan', 'Home loan', STORED],
    ['liability-amount', { amount: NaN }, 'current_balance', 'amount', '250', 250, NaN],
    ['liability-notes', { notes: STORED }, 'notes', 'notes', 'Fixed rate', 'Fixed rate', STORED],
  ])(
    '%s: says so, shows empty, and saves the stored value unless a new one is typed',
    async (id, form, column, key, typed, saved, kept) => {
      const onSave = renderUnread(form, { [column]: STORED });
      const input = document.getElementById(id) as HTMLInputElement;
      expect(input.value).toBe('');
      expect(hintUnder(id)).toBe(HINT);

      await userEvent.type(input, typed);
      expect(hintUnder(id)).toBeUndefined();
      await userEvent.clear(input);
      expect(hintUnder(id)).toBe(HINT);
      await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
      expect(onSave).toHaveBeenLastCalledWith(expect.objectContaining({ [key]: kept }));

      await userEvent.type(input, typed);
      await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
      expect(onSave).toHaveBeenLastCalledWith(expect.objectContaining({ [key]: saved }));
    },
  );

  it('says nothing under a field that was read', () => {
    renderUnread({ amount: NaN }, { current_balance: STORED });
    expect(hintUnder('liability-description')).toBeUndefined();
    expect(hintUnder('liability-notes')).toBeUndefined();
  });
});
