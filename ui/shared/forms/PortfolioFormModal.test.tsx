// @vitest-environment jsdom
// The dialog's own rules with the store's actions scripted; the stored result
// (trimmed name, NULL description) is checked over the real database in
// PortfolioFormModal.storage.test.tsx.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { Portfolio } from '../domain';
import { PortfolioFormModal } from './PortfolioFormModal';

const store = vi.hoisted(() => ({
  createPortfolio: vi.fn(),
  updatePortfolio: vi.fn(),
}));
vi.mock('../store', () => ({ usePortfolios: () => store }));

const existing: Portfolio = {
  id: '6f1c2a9e-0a51-4c43-9d3e-1b2c3d4e5f60',
  name: 'Alpha',
  description: 'Old text',
  baseCurrency: 'EUR',
  isActive: true,
  isLocked: false,
  isImported: false,
  createdAt: new Date('2026-01-01T10:00:00Z'),
  updatedAt: new Date('2026-01-01T10:00:00Z'),
  asOfDate: new Date('2026-01-01T10:00:00Z'),
};

const nameField = () => screen.getByLabelText<HTMLInputElement>(/^Name/);
const descriptionField = () => screen.getByLabelText<HTMLTextAreaElement>('Description');

beforeEach(() => {
  store.createPortfolio.mockReset().mockResolvedValue(existing);
  store.updatePortfolio.mockReset().mockResolvedValue(undefined);
});
afterEach(cleanup);

describe('PortfolioFormModal', () => {
  it('refuses a blank name, clears the error on typing, and saves the trimmed name in USD', async () => {
    const onClose = vi.fn();
    render(<PortfolioFormModal isOpen onClose={onClose} />);
    expect(screen.getByRole('heading').textContent).toBe('Create Portfolio');
    expect(document.activeElement).toBe(nameField());
    await userEvent.type(nameField(), '   ');
    await userEvent.click(screen.getByRole('button', { name: 'Create Portfolio' }));
    expect(screen.getByText('Portfolio name is required')).toBeTruthy();
    expect(store.createPortfolio).not.toHaveBeenCalled();
    await userEvent.type(nameField(), ' Alpha {Enter}');
    expect(screen.queryByText('Portfolio name is required')).toBeNull();
    const input = store.createPortfolio.mock.calls[0]![0];
    expect(input).toMatchObject({
      name: 'Alpha',
      description: undefined,
      baseCurrency: 'USD',
      isActive: true,
      isLocked: false,
    });
    expect(Math.abs(input.asOfDate.getTime() - Date.now())).toBeLessThan(5_000);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('limits the name to 100 and the description to 500 characters', () => {
    render(<PortfolioFormModal isOpen onClose={() => {}} />);
    expect(nameField().maxLength).toBe(100);
    expect(descriptionField().maxLength).toBe(500);
    expect(screen.getAllByRole('option')[0]!.textContent).toBe('USD - $');
  });

  // Guards against the store's merge keeping an old description.
  it('sends the description key without a value when the text was cleared', async () => {
    render(<PortfolioFormModal isOpen portfolio={existing} onClose={() => {}} />);
    expect(screen.getByRole('heading').textContent).toBe('Edit Portfolio');
    expect(descriptionField().value).toBe('Old text');
    await userEvent.clear(descriptionField());
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    const changes = store.updatePortfolio.mock.calls[0]![1];
    expect(store.updatePortfolio.mock.calls[0]![0]).toBe(existing.id);
    expect('description' in changes).toBe(true);
    expect(changes).toEqual({ name: 'Alpha', description: undefined, baseCurrency: 'EUR' });
  });

  it.each([
    ['the store message', new Error('Portfolio not found: x'), 'Portfolio not found: x'],
    ['the default text', new Error(''), 'Failed to save portfolio'],
  ])('keeps the dialog open with %s after a failed save', async (_name, failure, message) => {
    store.updatePortfolio.mockRejectedValue(failure);
    const onClose = vi.fn();
    render(<PortfolioFormModal isOpen portfolio={existing} onClose={onClose} />);
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(nameField().value).toBe('Alpha');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('ignores Escape during a save but closes on a backdrop click', async () => {
    let finish: () => void = () => {};
    store.updatePortfolio.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)));
    const onClose = vi.fn();
    render(<PortfolioFormModal isOpen portfolio={existing} onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    expect(screen.getByRole('button', { name: 'Saving...' })).toHaveProperty('disabled', true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
    await act(async () => finish());
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  // Guards against a save left running by a backdrop click closing the next opening.
  it.each([
    ['succeeds', (finish: (failure?: Error) => void) => finish()],
    ['fails', (finish: (failure?: Error) => void) => finish(new Error('Portfolio not found: x'))],
  ])('leaves a reopened dialog as it is when the earlier save %s', async (_name, settle) => {
    let finish: (failure?: Error) => void = () => {};
    store.createPortfolio.mockImplementation(
      () => new Promise<void>((resolve, reject) => (finish = (failure) => (failure ? reject(failure) : resolve()))),
    );
    const onClose = vi.fn();
    const { rerender } = render(<PortfolioFormModal isOpen onClose={onClose} />);
    await userEvent.type(nameField(), 'Alpha{Enter}');
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    rerender(<PortfolioFormModal isOpen={false} onClose={onClose} />);
    rerender(<PortfolioFormModal isOpen onClose={onClose} />);
    await userEvent.type(nameField(), 'Beta');

    await act(async () => settle(finish));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(nameField().value).toBe('Beta');
    expect(screen.getByRole('button', { name: 'Create Portfolio' })).toHaveProperty('disabled', false);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
