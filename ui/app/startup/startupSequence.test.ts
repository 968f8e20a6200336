import { afterEach, describe, expect, it, vi } from 'vitest';

import { getEncryptionState } from '../../services/crypto';
import { databaseService } from '../../services/database';
import { authService } from '../../services/lock';
import { checkAuthState, runStartupSequence, type AuthStatus } from './startupSequence';

vi.mock('../../services/crypto', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../services/crypto')>()),
  getEncryptionState: vi.fn(),
}));

afterEach(() => vi.restoreAllMocks());

describe('checkAuthState', () => {
  it.each<[string, boolean, boolean, boolean, boolean, AuthStatus]>([
    ['no PIN', false, false, false, false, 'needs-setup'],
    ['a PIN over rows never encrypted', true, false, false, false, 'needs-migration'],
    ['a PIN over encrypted rows', true, false, true, false, 'needs-unlock'],
    ['a PIN whose migration completed', true, false, false, true, 'needs-unlock'],
    ['a PIN entered in this run', true, true, true, true, 'authenticated'],
  ])('%s: %s', async (_case, isPinSetup, isAuthenticated, isEncrypted, migrationCompleted, status) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(authService, 'initialize').mockResolvedValue();
    vi.spyOn(authService, 'getState').mockResolvedValue({
      isPinSetup,
      isAuthenticated,
      isBiometricEnabled: false,
      isLockedOut: false,
      lockoutSecondsRemaining: 0,
      failedAttempts: 0,
    });
    vi.mocked(getEncryptionState).mockResolvedValue({ isEncrypted, migrationCompleted, version: 1 });
    expect(await checkAuthState()).toBe(status);
  });
});

describe('runStartupSequence', () => {
  // The SQL bridge can reject with plain text rather than an error object.
  it.each([
    ['a plain-text rejection', 'unable to open database file', ''],
    ['an error object', new Error('file is not a database'), 'Error: file is not a database'],
  ])('reports %s as its text, without raising', async (_name, failure, stackStart) => {
    const lines = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(databaseService, 'initialize').mockRejectedValue(failure);
    const outcome = await runStartupSequence();
    const text = failure instanceof Error ? failure.message : failure;
    expect(outcome).toEqual({ ok: false, message: text, databaseFailed: true });
    const diag = lines.mock.calls.map((call) => String(call[0]));
    expect(diag).toContain(`[KLV-DIAG] [App] FATAL: initialize() failed: ${text}`);
    const stack = diag.find((line) => line.startsWith('[KLV-DIAG] [App] Stack: '))!;
    expect(stack.slice('[KLV-DIAG] [App] Stack: '.length).startsWith(stackStart)).toBe(true);
    if (!stackStart) expect(stack).toBe('[KLV-DIAG] [App] Stack: ');
    expect(lines).toHaveBeenCalledWith('[App] Initialization error:', failure);
  });
});
