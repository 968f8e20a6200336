// @vitest-environment jsdom
// The export options dialog and its password field, with the store's
// portfolio list scripted.

import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { portfolioAsOf as portfolio } from '../shared/analytics/__fixtures__/records';
import type { Portfolio } from '../shared/domain';
import { ExportOptionsDialog, type ExportOptionsDialogProps } from './ExportOptionsDialog';
import { PasswordInput } from './PasswordInput';

const store = vi.hoisted(() => ({ portfolios: [] as Portfolio[] }));
vi.mock('../shared/store', () => ({ usePortfolios: () => store }));

const current = portfolio('p-current', 'Current', '2026-12-01T12:00:00Z');
const older = portfolio('p-older', 'Older', '2025-06-30T12:00:00Z');
const newest = portfolio('p-newest', 'Newest', '2027-01-31T12:00:00Z');

afterEach(() => {
  cleanup();
  store.portfolios = [];
});

function open(props: Partial<ExportOptionsDialogProps> = {}, portfolios: Portfolio[] = [current, older, newest]) {
  store.portfolios = portfolios;
  const handlers = { onClose: vi.fn(), onExport: vi.fn() };
  const view = render(<ExportOptionsDialog isOpen currentPortfolioId="p-current" {...handlers} {...props} />);
  return { ...handlers, view };
}

const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label);
const exportButton = (name = 'Export PDF') => screen.getByRole<HTMLButtonElement>('button', { name });

describe('ExportOptionsDialog in PDF mode', () => {
  it('exports only once the password has 6 to 100 characters and is confirmed; the hint goes along', async () => {
    const { onExport } = open();
    expect(screen.getByRole('dialog', { name: 'Export Options' })).toBeTruthy();
    expect(screen.getByRole('switch', { name: 'Password Protection' }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByText(/encrypted with AES-256 encryption/)).toBeTruthy();
    expect(exportButton().disabled).toBe(true);

    await userEvent.type(field('Password'), 'secret');
    expect(screen.getByText('Weak')).toBeTruthy();
    await userEvent.type(field('Confirm Password'), 'secre');
    expect(exportButton().disabled).toBe(true);
    await userEvent.type(field('Confirm Password'), 't');
    await userEvent.type(field('Password Hint (Optional)'), 'the usual');
    // Regression: the note promised that the hint, kept nowhere, would help to remember the password.
    const hintNote = document.getElementById(field('Password Hint (Optional)').getAttribute('aria-describedby') ?? '');
    expect(hintNote?.textContent).toContain('The hint is not kept');
    await userEvent.click(exportButton());
    expect(onExport).toHaveBeenCalledWith({ enabled: true, password: 'secret', hint: 'the usual' }, undefined);
  });

  it('after an attempt, a changed confirmation shows the mismatch under the field and in the list', async () => {
    const { onExport } = open();
    await userEvent.type(field('Password'), 'secret1');
    await userEvent.type(field('Confirm Password'), 'secret1');
    await userEvent.click(exportButton());
    await userEvent.type(field('Confirm Password'), 'x');
    expect(screen.getAllByText('Passwords do not match')).toHaveLength(2);
    expect(exportButton().disabled).toBe(true);
    expect(onExport).toHaveBeenCalledTimes(1);
  });

  it('protection off clears the texts, shows the plain-file note and exports unprotected', async () => {
    const { onExport } = open();
    await userEvent.type(field('Password'), 'secret');
    await userEvent.click(screen.getByRole('switch', { name: 'Password Protection' }));
    expect(screen.queryByLabelText('Password')).toBeNull();
    expect(screen.getByText(/exported without password protection/)).toBeTruthy();
    await userEvent.click(exportButton());
    expect(onExport).toHaveBeenCalledWith({ enabled: false }, undefined);
    await userEvent.click(screen.getByRole('switch', { name: 'Password Protection' }));
    expect(field('Password').value).toBe('');
  });

  it('every opening starts again: empty fields, protection on, comparison off', async () => {
    const { onClose, onExport, view } = open();
    await userEvent.type(field('Password'), 'secret');
    await userEvent.click(screen.getByRole('switch', { name: 'Include Comparison' }));
    view.rerender(
      <ExportOptionsDialog isOpen={false} currentPortfolioId="p-current" onClose={onClose} onExport={onExport} />,
    );
    view.rerender(<ExportOptionsDialog isOpen currentPortfolioId="p-current" onClose={onClose} onExport={onExport} />);
    expect(field('Password').value).toBe('');
    expect(screen.getByRole('switch', { name: 'Include Comparison' }).getAttribute('aria-checked')).toBe('false');
    expect(screen.queryByLabelText('Select Comparison Portfolio')).toBeNull();
  });

  it('typing stops at 100 characters in the password fields and 200 in the hint', () => {
    open();
    expect(field('Password').maxLength).toBe(100);
    expect(field('Confirm Password').maxLength).toBe(100);
    expect(field('Password Hint (Optional)').maxLength).toBe(200);
  });
});

describe('ExportOptionsDialog in deck mode', () => {
  it('has no protection, warns that the file is plain and exports at once', async () => {
    const { onExport } = open({ exportType: 'PowerPoint Presentation' });
    expect(screen.getByText('This file is NOT encrypted. It contains portfolio data in plain text.')).toBeTruthy();
    expect(screen.queryByRole('switch', { name: 'Password Protection' })).toBeNull();
    expect(screen.queryByLabelText('Password')).toBeNull();
    expect(screen.queryByText(/AES-256/)).toBeNull();
    await userEvent.click(exportButton('Export PowerPoint'));
    expect(onExport).toHaveBeenCalledWith({ enabled: false }, undefined);
  });

  it('lists the other portfolios newest first and needs a choice once comparison is on', async () => {
    const { onExport } = open({ exportType: 'PowerPoint Presentation' });
    await userEvent.click(screen.getByRole('switch', { name: 'Include Comparison' }));
    const select = screen.getByLabelText<HTMLSelectElement>('Select Comparison Portfolio');
    expect([...select.options].map((option) => option.text)).toEqual([
      '-- Select a portfolio --',
      'Newest (Jan 31, 2027)',
      'Older (Jun 30, 2025)',
    ]);
    expect(screen.getByText('Please select a portfolio to compare against')).toBeTruthy();
    expect(exportButton('Export PowerPoint').disabled).toBe(true);

    await userEvent.selectOptions(select, 'p-older');
    await userEvent.click(exportButton('Export PowerPoint'));
    expect(onExport).toHaveBeenLastCalledWith({ enabled: false }, 'p-older');

    // Off and on again forgets the choice.
    await userEvent.click(screen.getByRole('switch', { name: 'Include Comparison' }));
    await userEvent.click(screen.getByRole('switch', { name: 'Include Comparison' }));
    expect(screen.getByLabelText<HTMLSelectElement>('Select Comparison Portfolio').value).toBe('');
  });

  it.each([
    ['only the current portfolio, named', 'p-current', false],
    ['only the current portfolio, not named', undefined, true],
  ])('the comparison switch with %s', (_, currentPortfolioId, shown) => {
    open({ exportType: 'PowerPoint Presentation', currentPortfolioId }, [current]);
    expect(screen.queryByRole('switch', { name: 'Include Comparison' }) !== null).toBe(shown);
  });
});

describe('closing', () => {
  it('Escape, the backdrop, the close button and Cancel close; a click inside does not', async () => {
    const { onClose } = open();
    fireEvent.keyDown(window, { key: 'Escape' });
    await userEvent.click(screen.getByRole('dialog'));
    expect(onClose).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole('dialog').parentElement!);
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalledTimes(4);
  });

  it('while loading nothing closes and every control is disabled', async () => {
    const { onClose } = open({ isLoading: true });
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Exporting...' })).toHaveProperty('disabled', true);
    for (const control of screen.getAllByRole('button')) expect(control).toHaveProperty('disabled', true);
    expect(field('Password').disabled).toBe(true);
  });
});

describe('PasswordInput', () => {
  it('shows and hides the text, meters the strength and reports its own length error', async () => {
    const onChange = vi.fn();
    const view = render(<PasswordInput id="pw" label="Password" value="" onChange={onChange} />);
    expect(screen.queryByText('Weak')).toBeNull();
    await userEvent.type(field('Password'), 'a');
    expect(onChange).toHaveBeenLastCalledWith('a');

    view.rerender(<PasswordInput id="pw" label="Password" value="Abcdef1!xyzwq" onChange={onChange} />);
    expect(screen.getByText('Strong')).toBeTruthy();
    expect(document.querySelectorAll('.password-strength-segment.lit')).toHaveLength(4);
    expect(field('Password').type).toBe('password');
    expect(field('Password').autocomplete).toBe('new-password');
    await userEvent.click(screen.getByRole('button', { name: 'Show password' }));
    expect(field('Password').type).toBe('text');
    expect(screen.getByRole('button', { name: 'Hide password' })).toBeTruthy();

    view.rerender(<PasswordInput id="pw" label="Password" value="short" onChange={onChange} />);
    expect(screen.getByRole('alert').textContent).toBe('Password must be at least 8 characters');
    view.rerender(
      <PasswordInput
        id="pw"
        label="Password"
        value="short"
        onChange={onChange}
        showErrors={false}
        error="From outside"
      />,
    );
    expect(screen.getByRole('alert').textContent).toBe('From outside');
  });
});
