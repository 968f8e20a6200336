// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { STORAGE_KEYS } from '../keyValue/keyValueStore';
import {
  encryptedStateFor,
  getEncryptionState,
  INITIAL_ENCRYPTION_STATE,
  saveEncryptionState,
} from './encryptionState';

const SALT = 'AAECAwQFBgcICQoLDA0ODw==';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('getEncryptionState', () => {
  it.each([
    ['nothing stored', null],
    ['an empty text', ''],
    ['version 0', '{"isEncrypted":true,"version":0,"migrationCompleted":true}'],
    [
      'a local migration time',
      '{"isEncrypted":true,"version":1,"migrationCompleted":false,"lastMigrationAttempt":"2026-01-01T10:00:00+02:00"}',
    ],
    ['a missing flag', '{"version":1,"migrationCompleted":true}'],
    ['text that is not JSON', '{isEncrypted'],
    ['a list', '[]'],
    ['a fractional version', '{"isEncrypted":true,"version":1.5,"migrationCompleted":true}'],
    ['a salt that is not text', '{"isEncrypted":true,"version":1,"salt":7,"migrationCompleted":true}'],
    [
      'a migration time without seconds',
      '{"isEncrypted":true,"version":1,"migrationCompleted":false,"lastMigrationAttempt":"2026-01-01T10:00Z"}',
    ],
    [
      'a migration time on the 30th of February',
      '{"isEncrypted":true,"version":1,"migrationCompleted":false,"lastMigrationAttempt":"2026-02-30T10:00:00Z"}',
    ],
  ])('falls back to the initial state for %s', async (_case, stored) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    if (stored !== null) localStorage.setItem(STORAGE_KEYS.ENCRYPTION_STATE, stored);
    expect(await getEncryptionState()).toEqual(INITIAL_ENCRYPTION_STATE);
    expect(localStorage.getItem(STORAGE_KEYS.ENCRYPTION_STATE)).toBe(stored);
  });

  it('logs the error for a text that is not JSON', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(STORAGE_KEYS.ENCRYPTION_STATE, 'not json');
    await getEncryptionState();
    expect(errors).toHaveBeenCalledWith('[EncryptedStorage] Failed to get encryption state:', expect.any(SyntaxError));
  });

  it('returns a valid document without members it does not define', async () => {
    localStorage.setItem(
      STORAGE_KEYS.ENCRYPTION_STATE,
      JSON.stringify({
        isEncrypted: false,
        version: 1,
        migrationCompleted: false,
        lastMigrationAttempt: '2026-01-01T10:00:00.000Z',
        extra: 1,
      }),
    );
    expect(await getEncryptionState()).toEqual({
      isEncrypted: false,
      version: 1,
      migrationCompleted: false,
      lastMigrationAttempt: '2026-01-01T10:00:00.000Z',
    });
  });
});

describe('saveEncryptionState', () => {
  it('stores the compact state of a PIN set-up, members in order', async () => {
    await saveEncryptionState(encryptedStateFor(SALT));
    expect(localStorage.getItem(STORAGE_KEYS.ENCRYPTION_STATE)).toBe(
      `{"isEncrypted":true,"version":1,"salt":"${SALT}","migrationCompleted":true}`,
    );
    expect(await getEncryptionState()).toEqual({ isEncrypted: true, version: 1, salt: SALT, migrationCompleted: true });
  });
});
