// @vitest-environment jsdom
// How the item dialog closes: never by Escape, "×" or "Cancel" while it saves,
// by the backdrop at any time, and a save that finishes after a backdrop
// close does not close the page's next dialog.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ItemFormModal } from './ItemFormModal';
import type { ItemFormState } from './itemForm';

afterEach(cleanup);

const INITIAL: ItemFormState<'LOANS'> = { name: 'Car', category: 'LOANS', amount: 10, currency: 'USD', notes: '' };

function renderSaving() {
  let finish: () => void = () => {};
  const onSave = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
  const onClose = vi.fn();
  const view = render(
    <ItemFormModal
      isOpen
      idPrefix="liability"
      title="Edit Liability"
      saveLabel="Save Changes"
      amountCaption="Total ($)"
      categoryOptions={[{ value: 'LOANS', label: 'Loans', description: '' }]}
      initial={INITIAL}
      saveFailureText="Failed to save liability"
      logTag="[LiabilityModal]"
      onSave={onSave}
      onClose={onClose}
    />,
  );
  return { onSave, onClose, finish: () => act(async () => finish()), view };
}

describe('item dialog while saving', () => {
  it.each<[string, () => void]>([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['Cancel', () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
  ])('ignores %s and closes once the save is done', async (_case, attempt) => {
    const { onSave, onClose, finish } = renderSaving();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(onSave).toHaveBeenCalledWith({ name: 'Car', category: 'LOANS', amount: 10, currency: 'USD', notes: undefined });
    expect(screen.getByRole('button', { name: 'Saving...' })).toBeTruthy();
    attempt();
    expect(onClose).not.toHaveBeenCalled();
    await finish();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes from the backdrop at once and not again when the save completes', async () => {
    const { onClose, finish, view } = renderSaving();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    fireEvent.click(document.querySelector('.form-modal-overlay')!);
    expect(onClose).toHaveBeenCalledTimes(1);
    view.rerender(
      <ItemFormModal
        isOpen={false}
        idPrefix="liability"
        title="Edit Liability"
        saveLabel="Save Changes"
        amountCaption="Total ($)"
        categoryOptions={[]}
        initial={INITIAL}
        saveFailureText="Failed to save liability"
        logTag="[LiabilityModal]"
        onSave={vi.fn()}
        onClose={onClose}
      />,
    );
    await finish();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
