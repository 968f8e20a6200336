// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Toast } from './Toasts';

afterEach(cleanup);

describe('Toast', () => {
  it.each([
    ['success', '✓'],
    ['error', '✕'],
    ['info', 'ℹ'],
  ] as const)('shows a %s notice with its icon as an alert', (type, icon) => {
    render(<Toast toast={{ id: 't1', message: 'Saved', type }} onClose={vi.fn()} />);
    const alert = screen.getByRole('alert');
    expect(alert.className).toBe(`toast toast-${type}`);
    expect(alert.textContent).toBe(`${icon}Saved×`);
  });

  it('closes by its id, after running its action first', async () => {
    const onClose = vi.fn();
    const run = vi.fn(() => expect(onClose).not.toHaveBeenCalled());
    render(
      <Toast
        toast={{ id: 't7', message: 'Deleted', type: 'info', action: { label: 'Undo', run } }}
        onClose={onClose}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(run).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledWith('t7');
    await userEvent.click(screen.getByRole('button', { name: 'Close notification' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
