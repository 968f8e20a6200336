// The lock service: PIN set-up, verification with a lock-out after repeated
// failures, PIN change and clearing of the lock data. It owns the current
// encryption key and hands it to the database layer whenever a PIN is set up,
// verified or changed. Beside it stand the database compatibility check and
// the full reset that the unlock screen offers.
//
// Every operation that answers an AuthResult reports failures in it and never
// raises. Nothing secret (PIN, key, check value) is ever logged.

import { invoke } from '../bridge';
import {
  deriveKey,
  encryptedStateFor,
  generateSalt,
  reEncryptDatabase,
  saveEncryptionState,
  type EncryptionKey,
} from '../crypto';
import { closeDatabase, initializeDatabase, setEncryptionKey } from '../database';
import { logger } from '../../shared/logger';
import {
  MAX_FAILED_ATTEMPTS,
  REQUIRED_DB_VERSION,
  calculateLockoutRemaining,
  pinCheckForKey,
  pinChecksMatch,
  validatePin,
} from './pin';
import { keyValueStore, STORAGE_KEYS } from './storage';

export { getPinLength } from './pin';

export interface AuthState {
  isPinSetup: boolean;
  isBiometricEnabled: boolean;
  isAuthenticated: boolean;
  isLockedOut: boolean;
  lockoutSecondsRemaining: number;
  failedAttempts: number;
}

export interface AuthResult {
  success: boolean;
  error?: string;
  encryptionKey?: EncryptionKey;
  isLockedOut?: boolean;
  lockoutSecondsRemaining?: number;
  failedAttempts?: number;
}

export interface BiometricAvailability {
  available: boolean;
  type: string;
  description: string;
}

const BIOMETRIC_UNAVAILABLE: BiometricAvailability = {
  available: false,
  type: 'none',
  description: 'Biometric authentication not available',
};

/** A stored number, or null when the text is absent or not a finite number. */
function storedNumber(text: string | null): number | null {
  if (text === null || text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

function lockoutMessage(seconds: number): string {
  return `Too many failed attempts. Try again in ${seconds} seconds`;
}

/** Only strings of digits can be PINs; anything else is wrong without deriving a key. */
function couldBePin(pin: string): boolean {
  return /^[0-9]{4,}$/.test(pin);
}

/** The lock values a PIN change replaces, kept so a failed change can put them back. */
const PIN_RECORD_KEYS = [
  STORAGE_KEYS.PIN_HASH,
  STORAGE_KEYS.PIN_LENGTH,
  STORAGE_KEYS.ENCRYPTION_SALT,
  STORAGE_KEYS.ENCRYPTION_STATE,
] as const;

type PinRecord = Map<string, string | null>;

async function readPinRecord(): Promise<PinRecord> {
  const record: PinRecord = new Map();
  for (const key of PIN_RECORD_KEYS) record.set(key, await keyValueStore.get(key));
  return record;
}

/** Writes back only what differs, so a storage that refused one write is not asked again. */
async function restorePinRecord(record: PinRecord): Promise<void> {
  for (const [key, value] of record) {
    if ((await keyValueStore.get(key)) === value) continue;
    if (value === null) await keyValueStore.delete(key);
    else await keyValueStore.set(key, value);
  }
}

export class AuthService {
  private _isAuthenticated = false;
  private _failedAttempts = 0;
  private _lockoutStartTime: number | null = null;
  private currentKey: EncryptionKey | null = null;

  async initialize(): Promise<void> {
    try {
      const attempts = storedNumber(await keyValueStore.get(STORAGE_KEYS.FAILED_ATTEMPTS));
      this._failedAttempts = attempts !== null && attempts > 0 ? Math.floor(attempts) : 0;
      const start = storedNumber(await keyValueStore.get(STORAGE_KEYS.LOCKOUT_START));
      this._lockoutStartTime = start !== null && start > 0 ? start : null;
      await this.expireLockout();
    } catch (failure) {
      logger.error('Failed to initialize auth service:', failure);
    }
  }

  async getState(): Promise<AuthState> {
    try {
      await this.expireLockout();
    } catch (failure) {
      logger.error('[AuthService] Failed to update lock-out:', failure);
    }
    const lockoutSecondsRemaining = calculateLockoutRemaining(this._lockoutStartTime);
    return {
      isPinSetup: await this.isPinSetup(),
      isBiometricEnabled: await this.isBiometricEnabled(),
      isAuthenticated: this._isAuthenticated,
      isLockedOut: lockoutSecondsRemaining > 0,
      lockoutSecondsRemaining,
      failedAttempts: this._failedAttempts,
    };
  }

  async isPinSetup(): Promise<boolean> {
    try {
      return Boolean(await keyValueStore.get(STORAGE_KEYS.PIN_HASH));
    } catch (failure) {
      logger.error('Failed to check PIN setup:', failure);
      return false;
    }
  }

  async setupPin(pin: string): Promise<AuthResult> {
    const ruleMessage = validatePin(pin);
    if (ruleMessage) return { success: false, error: ruleMessage };
    try {
      const salt = generateSalt();
      const key = await deriveKey(pin, salt);
      await keyValueStore.set(STORAGE_KEYS.ENCRYPTION_SALT, salt);
      await saveEncryptionState(encryptedStateFor(salt));
      this.useKey(key);
      await initializeDatabase(key);
      await keyValueStore.set(STORAGE_KEYS.DB_VERSION, String(REQUIRED_DB_VERSION));
      await keyValueStore.set(STORAGE_KEYS.PIN_LENGTH, String(pin.length));
      // Written last: a PIN exists only once everything it needs is in place.
      await keyValueStore.set(STORAGE_KEYS.PIN_HASH, await pinCheckForKey(key));
      await this.resetLockout();
      this._isAuthenticated = true;
      logger.log('[AuthService] PIN setup complete with encryption');
      return { success: true, encryptionKey: key };
    } catch (failure) {
      logger.error('Failed to setup PIN:', failure);
      return { success: false, error: 'Failed to save PIN securely' };
    }
  }

  async verifyPin(pin: string): Promise<AuthResult> {
    try {
      await this.expireLockout();
      const remaining = calculateLockoutRemaining(this._lockoutStartTime);
      if (remaining > 0) {
        return {
          success: false,
          error: lockoutMessage(remaining),
          isLockedOut: true,
          lockoutSecondsRemaining: remaining,
          failedAttempts: this._failedAttempts,
        };
      }

      const storedCheck = await keyValueStore.get(STORAGE_KEYS.PIN_HASH);
      if (!storedCheck) return { success: false, error: 'PIN not set up' };
      const salt = await keyValueStore.get(STORAGE_KEYS.ENCRYPTION_SALT);
      if (!salt) {
        logger.error('[AuthService] No salt found for PIN verification');
        return { success: false, error: 'Encryption configuration error' };
      }

      const key = couldBePin(pin) ? await deriveKey(pin, salt) : null;
      if (key && pinChecksMatch(await pinCheckForKey(key), storedCheck)) {
        this.useKey(key);
        await initializeDatabase(key);
        await this.resetLockout();
        this._isAuthenticated = true;
        logger.log('[AuthService] PIN verified, database unlocked');
        return { success: true, encryptionKey: key };
      }

      this._failedAttempts += 1;
      await keyValueStore.set(STORAGE_KEYS.FAILED_ATTEMPTS, String(this._failedAttempts));
      if (this._failedAttempts >= MAX_FAILED_ATTEMPTS) {
        this._lockoutStartTime = Date.now();
        await keyValueStore.set(STORAGE_KEYS.LOCKOUT_START, String(this._lockoutStartTime));
        const seconds = calculateLockoutRemaining(this._lockoutStartTime);
        return {
          success: false,
          error: lockoutMessage(seconds),
          isLockedOut: true,
          lockoutSecondsRemaining: seconds,
          failedAttempts: this._failedAttempts,
        };
      }
      return { success: false, error: 'Incorrect PIN', failedAttempts: this._failedAttempts };
    } catch (failure) {
      logger.error('Failed to verify PIN:', failure);
      return { success: false, error: 'Failed to verify PIN' };
    }
  }

  /**
   * Re-encrypts every row under the new PIN's key in one transaction, and only
   * then stores the new PIN data. Should storing fail, the rows go back under
   * the old key and the old values are restored, so the old PIN still opens
   * unchanged data.
   */
  async changePin(currentPin: string, newPin: string): Promise<AuthResult> {
    const verified = await this.verifyPin(currentPin);
    if (!verified.success) return verified;
    const ruleMessage = validatePin(newPin);
    if (ruleMessage) return { success: false, error: ruleMessage };
    const oldKey = this.currentKey;
    if (!oldKey) return { success: false, error: 'Failed to change PIN' };

    let newKey: EncryptionKey;
    let newSalt: string;
    let previous: PinRecord;
    try {
      previous = await readPinRecord();
      newSalt = generateSalt();
      newKey = await deriveKey(newPin, newSalt);
      await reEncryptDatabase(oldKey, newKey);
    } catch (failure) {
      logger.error('Failed to change PIN:', failure);
      return { success: false, error: 'Failed to change PIN' };
    }

    try {
      this.useKey(newKey);
      await keyValueStore.set(STORAGE_KEYS.ENCRYPTION_SALT, newSalt);
      await saveEncryptionState(encryptedStateFor(newSalt));
      await keyValueStore.set(STORAGE_KEYS.PIN_LENGTH, String(newPin.length));
      await keyValueStore.set(STORAGE_KEYS.PIN_HASH, await pinCheckForKey(newKey));
    } catch (failure) {
      logger.error('Failed to change PIN:', failure);
      await this.undoPinChange(previous, oldKey, newKey);
      return { success: false, error: 'Failed to change PIN' };
    }

    try {
      await keyValueStore.delete(STORAGE_KEYS.BIOMETRIC_KEY);
      await keyValueStore.set(STORAGE_KEYS.BIOMETRIC_ENABLED, 'false');
    } catch (failure) {
      // The PIN has changed; a stale biometric preference is harmless (no biometric service exists).
      logger.error('[AuthService] Failed to clear the biometric preference:', failure);
    }
    logger.log('[AuthService] PIN changed, new encryption key derived');
    return { success: true, encryptionKey: newKey };
  }

  async isBiometricEnabled(): Promise<boolean> {
    try {
      return (await keyValueStore.get(STORAGE_KEYS.BIOMETRIC_ENABLED)) === 'true';
    } catch {
      return false;
    }
  }

  async isBiometricAvailable(): Promise<BiometricAvailability> {
    try {
      // The host registers no biometric service and refuses the query.
      await invoke('plugin:biometric|is_available');
    } catch {
      // Refused: biometric unlock is unavailable.
    }
    return { ...BIOMETRIC_UNAVAILABLE };
  }

  isAuthenticated(): boolean {
    return this._isAuthenticated;
  }

  async resetLockout(): Promise<void> {
    this._failedAttempts = 0;
    this._lockoutStartTime = null;
    try {
      await keyValueStore.delete(STORAGE_KEYS.FAILED_ATTEMPTS);
      await keyValueStore.delete(STORAGE_KEYS.LOCKOUT_START);
    } catch (failure) {
      logger.error('Failed to reset lockout:', failure);
    }
  }

  async clearAll(): Promise<void> {
    this._isAuthenticated = false;
    this._failedAttempts = 0;
    this._lockoutStartTime = null;
    this.useKey(null);
    try {
      for (const key of [
        STORAGE_KEYS.PIN_HASH,
        STORAGE_KEYS.BIOMETRIC_ENABLED,
        STORAGE_KEYS.FAILED_ATTEMPTS,
        STORAGE_KEYS.LOCKOUT_START,
        STORAGE_KEYS.ENCRYPTION_SALT,
        STORAGE_KEYS.ENCRYPTION_STATE,
        STORAGE_KEYS.BIOMETRIC_KEY,
      ]) {
        await keyValueStore.delete(key);
      }
      await closeDatabase();
    } catch (failure) {
      logger.error('Failed to clear auth data:', failure);
    }
  }

  /** The current key and the database layer's active key always change together. */
  private useKey(key: EncryptionKey | null): void {
    this.currentKey = key;
    setEncryptionKey(key);
  }

  /**
   * Ends a lock-out whose time has run out, so the count starts again from 0.
   * A start in the future means the clock was set back: the lock-out is
   * re-anchored at now, so it still ends 30 s later rather than days later.
   */
  private async expireLockout(): Promise<void> {
    if (this._lockoutStartTime === null) return;
    const now = Date.now();
    if (this._lockoutStartTime > now) {
      this._lockoutStartTime = now;
      await keyValueStore.set(STORAGE_KEYS.LOCKOUT_START, String(now));
    }
    if (calculateLockoutRemaining(this._lockoutStartTime, now) === 0) await this.resetLockout();
  }

  private async undoPinChange(previous: PinRecord, oldKey: EncryptionKey, newKey: EncryptionKey): Promise<void> {
    try {
      await reEncryptDatabase(newKey, oldKey);
      this.useKey(oldKey);
      await restorePinRecord(previous);
    } catch (failure) {
      logger.error('[AuthService] Failed to restore the previous PIN after a failed change:', failure);
    }
  }
}

export const authService = new AuthService();

export async function isDatabaseCompatible(): Promise<boolean> {
  try {
    const version = storedNumber(await keyValueStore.get(STORAGE_KEYS.DB_VERSION)) ?? 0;
    if (!(await keyValueStore.get(STORAGE_KEYS.PIN_HASH))) return true;
    return version >= REQUIRED_DB_VERSION;
  } catch (failure) {
    logger.error('[Auth] Error checking database compatibility:', failure);
    return false;
  }
}

/** The platform's code for the per-user application-data folder. */
const APP_DATA_DIRECTORY = 14;
// The journal files go first: one left behind beside a later new database
// would be taken for its own and rolled into it.
const DATABASE_FILE_NAMES = ['ridgeward.db-journal', 'ridgeward.db-wal', 'ridgeward.db-shm', 'ridgeward.db'];

function isMissingFile(failure: unknown): boolean {
  const message = failure instanceof Error ? failure.message : String(failure);
  return /no such file|not found|does not exist|ENOENT/i.test(message);
}

/**
 * The full reset: deletes the database file with its journal files, then the
 * lock data. A file that cannot be deleted (other than one that does not
 * exist) stops the reset with false and leaves the lock data in place, so a
 * new PIN is never set up over the old encrypted data.
 */
export async function resetAppData(): Promise<boolean> {
  logger.log('[Auth] Resetting incompatible database...');
  try {
    const folder = await invoke<string>('plugin:path|resolve_directory', { directory: APP_DATA_DIRECTORY });
    await closeDatabase();
    for (const name of DATABASE_FILE_NAMES) {
      try {
        await invoke('plugin:fs|remove', { path: `${folder}/${name}`, options: { recursive: false } });
      } catch (failure) {
        if (!isMissingFile(failure)) throw failure;
      }
    }
    logger.log('[Auth] Database file deleted');
    await authService.clearAll();
    for (const key of Object.values(STORAGE_KEYS)) localStorage.removeItem(key);
    logger.log('[Auth] Incompatible database reset complete');
    return true;
  } catch (failure) {
    logger.error('[Auth] Failed to reset incompatible database:', failure);
    return false;
  }
}
