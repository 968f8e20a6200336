// @vitest-environment jsdom
// The screens' own rules (digits, steps, auto-submit, countdown, views) with
// the lock service's answers scripted; the real service and storage are
// exercised end to end in e2e/lock.e2e.ts.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { KEY_MATERIAL_CHANGED } from '../../services/database';
import { authService, type AuthResult, type AuthState } from '../../services/lock';
import { PinEntryScreen } from './PinEntryScreen';
import { PinSetupScreen } from './PinSetupScreen';
import { reloadPage } from './reloadPage';
import { askToUnlockAgain } from './unlockNotice';

const lockModule = vi.hoisted(() => ({
  compatible: true,
  pinLength: 6,
  reset: vi.fn(async () => true),
}));

vi.mock('../../services/lock', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../services/lock')>();
  return {
    ...original,
    isDatabaseCompatible: async () => lockModule.compatible,
    getPinLength: async () => lockModule.pinLength,
    resetAppData: () => lockModule.reset(),
  };
});
vi.mock('./reloadPage', () => ({ reloadPage: vi.fn() }));

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function renderAt(screenPath: string, element: React.ReactNode) {
  return render(
    <MemoryRouter initialEntries={[screenPath]}>
      <Routes>
        <Route path={screenPath} element={element} />
        <Route path="/" element={<p>home</p>} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
}

const state = (overrides: Partial<AuthState> = {}): AuthState => ({
  isPinSetup: true,
  isBiometricEnabled: false,
  isAuthenticated: false,
  isLockedOut: false,
  lockoutSecondsRemaining: 0,
  failedAttempts: 0,
  ...overrides,
});

const field = () => {
  const input = document.querySelector<HTMLInputElement>('.pin-hidden-input');
  if (!input) throw new Error('no PIN field');
  return input;
};
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const filledPositions = () => document.querySelectorAll('.pin-dot-filled').length;
const path = () => screen.getByTestId('path').textContent;

beforeEach(() => {
  lockModule.compatible = true;
  lockModule.pinLength = 6;
  lockModule.reset.mockReset();
  vi.spyOn(authService, 'initialize').mockResolvedValue();
  vi.spyOn(authService, 'getState').mockResolvedValue(state());
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('PinSetupScreen', () => {
  it('keeps only digits, refuses a rule-breaking PIN and checks the second entry', async () => {
    const setupPin = vi.spyOn(authService, 'setupPin').mockResolvedValue({ success: true });
    renderAt('/setup', <PinSetupScreen />);
    expect(screen.getByText('Create PIN')).toBeTruthy();
    expect(document.querySelectorAll('.pin-dot')).toHaveLength(6);

    type('12a34b9');
    expect(field().value).toBe('12349');
    type('1234');
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(screen.getByRole('alert').textContent).toBe('PIN cannot be a sequential number');
    expect(screen.getByText('Create PIN')).toBeTruthy();

    type('2580');
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(screen.getByText('Confirm PIN')).toBeTruthy();
    type('2581');
    fireEvent.click(screen.getByRole('button', { name: 'Set PIN' }));
    expect(screen.getByRole('alert').textContent).toBe('PINs do not match');

    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByText('Create PIN')).toBeTruthy();
    expect(filledPositions()).toBe(4);
    expect(screen.queryByRole('alert')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    type('2580');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Set PIN' })));
    expect(setupPin).toHaveBeenCalledWith('2580');
    expect(path()).toBe('/');
  });

  it("notes each step's field taking the focus, by its label and never with the digits", async () => {
    const notes = vi.spyOn(console, 'error').mockImplementation(() => {});
    const focusNotes = () =>
      notes.mock.calls.map(([line]) => String(line)).filter((line) => line.includes('Field focused'));
    renderAt('/setup', <PinSetupScreen />);
    await waitFor(() => expect(focusNotes()).toContain('[KLV-DIAG] [PinInput] Field focused: New PIN'));
    type('2580');
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(focusNotes()).toContain('[KLV-DIAG] [PinInput] Field focused: Confirm PIN'));
    expect(focusNotes().join('\n')).not.toContain('2580');
  });

  it.each([
    ['a failure without text', async (): Promise<AuthResult> => ({ success: false }), 'Failed to set up PIN'],
    [
      'a failure with text',
      async (): Promise<AuthResult> => ({ success: false, error: 'Failed to save PIN securely' }),
      'Failed to save PIN securely',
    ],
    ['an exception', async (): Promise<AuthResult> => Promise.reject(new Error('boom')), 'Failed to set up PIN'],
  ])('shows %s and stays', async (_name, answer, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(authService, 'setupPin').mockImplementation(answer);
    renderAt('/setup', <PinSetupScreen />);
    type('2580');
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    type('2580');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Set PIN' })));
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(path()).toBe('/setup');
  });
});

describe('PinEntryScreen', () => {
  async function renderEntry() {
    renderAt('/unlock', <PinEntryScreen />);
    await act(async () => {});
  }

  it('submits by itself at the stored length after filtering a paste', async () => {
    lockModule.pinLength = 4;
    const verifyPin = vi.spyOn(authService, 'verifyPin').mockResolvedValue({ success: true });
    await renderEntry();
    expect(document.querySelectorAll('.pin-dot')).toHaveLength(4);
    await act(async () => type('12a34b9'));
    expect(verifyPin).toHaveBeenCalledWith('1234');
    expect(path()).toBe('/');
  });

  it('empties the field after a wrong PIN and tells the attempts left, once the field takes keys again', async () => {
    vi.spyOn(authService, 'verifyPin').mockResolvedValue({ success: false, error: 'Incorrect PIN', failedAttempts: 1 });
    let refreshed = (_: AuthState) => {};
    vi.spyOn(authService, 'getState')
      .mockResolvedValueOnce(state())
      .mockReturnValue(new Promise((resolve) => (refreshed = resolve)));
    await renderEntry();
    type('2468');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Unlock' })));
    // A refusal shown while the field is still disabled invites a retry whose keys are lost.
    expect(screen.queryByRole('alert')).toBeNull();
    expect(field().disabled).toBe(true);
    await act(async () => refreshed(state({ failedAttempts: 1 })));
    expect(screen.getByRole('alert').textContent).toBe('Incorrect PIN4 attempts remaining');
    expect(field().disabled).toBe(false);
    expect(field().value).toBe('');
    expect(document.activeElement).toBe(field());
    type('1');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    [1, 'Incorrect PIN4 attempts remaining'],
    [4, 'Incorrect PIN1 attempt remaining'],
  ])('after %i wrong PINs it reads %j', async (failedAttempts, text) => {
    vi.spyOn(authService, 'verifyPin').mockResolvedValue({ success: false, error: 'Incorrect PIN', failedAttempts });
    vi.spyOn(authService, 'getState').mockResolvedValueOnce(state()).mockResolvedValue(state({ failedAttempts }));
    await renderEntry();
    type('2468');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Unlock' })));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe(text));
  });

  it('replaces the field by the countdown during a lock-out, then brings it back', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: false });
    vi.spyOn(authService, 'verifyPin').mockResolvedValue({
      success: false,
      error: 'Too many failed attempts. Try again in 30 seconds',
      isLockedOut: true,
      lockoutSecondsRemaining: 30,
      failedAttempts: 5,
    });
    const getState = vi.spyOn(authService, 'getState');
    await renderEntry();
    type('2468');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Unlock' })));
    expect(screen.getByText('Too many failed attempts')).toBeTruthy();
    expect(screen.getByText('Try again in 30 seconds')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Unlock' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Forgot PIN?' })).toBeNull();
    for (let second = 0; second < 29; second++) await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(screen.getByText('Try again in 1 second')).toBeTruthy();
    const readsBefore = getState.mock.calls.length;
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(getState.mock.calls.length).toBe(readsBefore + 1);
    expect(field()).toBeTruthy();
    // Regression: "Try again in 30 seconds" stayed on screen after the wait was over.
    expect(screen.queryByRole('alert')).toBeNull();
    expect(document.body.textContent).not.toContain('Try again');
    type('5');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows only the database notice when the stored data is too old', async () => {
    lockModule.compatible = false;
    await renderEntry();
    expect(screen.getByText('Database Update Required')).toBeTruthy();
    expect(document.querySelector('.pin-hidden-input')).toBeNull();
    lockModule.reset.mockResolvedValue(false);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Reset Database & Continue' })));
    expect(screen.getByRole('alert').textContent).toBe('Failed to reset database. Please try again.');
    expect(field()).toBeTruthy();
  });

  it('returns from the reset confirmation without deleting anything, and reports a failed reset', async () => {
    await renderEntry();
    fireEvent.click(screen.getByRole('button', { name: 'Forgot PIN?' }));
    expect(screen.getByText('Reset App Data?')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(lockModule.reset).not.toHaveBeenCalled();
    expect(field()).toBeTruthy();

    vi.spyOn(console, 'error').mockImplementation(() => {});
    lockModule.reset.mockRejectedValue(new Error('disk'));
    fireEvent.click(screen.getByRole('button', { name: 'Forgot PIN?' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete All Data & Reset' })));
    expect(screen.getByRole('alert').textContent).toBe('Failed to reset app data');
  });

  // Guards against the unlock screen after another copy changed the PIN giving no reason for asking again.
  it('says once, after the reload, why it asks for the PIN again', async () => {
    vi.mocked(reloadPage).mockClear();
    askToUnlockAgain(KEY_MATERIAL_CHANGED);
    expect(reloadPage).toHaveBeenCalledTimes(1);
    renderAt('/unlock', <PinEntryScreen />);
    expect((await screen.findByRole('alert')).textContent).toContain(KEY_MATERIAL_CHANGED);
    cleanup();
    renderAt('/unlock', <PinEntryScreen />);
    await screen.findByText('Enter your PIN to unlock');
    expect(screen.queryByText(KEY_MATERIAL_CHANGED)).toBeNull();
  });

  it('shows "Failed to verify PIN" when verification throws', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(authService, 'verifyPin').mockRejectedValue(new Error('bridge down'));
    await renderEntry();
    type('2468');
    await act(async () => fireEvent.keyDown(field(), { key: 'Enter' }));
    expect(screen.getByRole('alert').textContent).toBe('Failed to verify PIN');
  });
});
