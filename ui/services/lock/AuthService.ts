// The lock service: PIN set-up, verification with a lock-out after repeated
// failures, PIN change and clearing of the lock data. It opens the key
// session, which the database reads, whenever a PIN is set up, verified or
// changed, and closes it when the lock data is cleared. Beside it stand the
// database compatibility check and the full reset that the unlock screen offers.
//
// Every operation that answers an AuthResult reports failures in it and never
// raises. Nothing secret (PIN, key, check value) is ever logged.

import { invoke } from '../bridge';
import { deriveKey, encryptedStateFor, generateSalt, keySession, type EncryptionKey } from '../crypto';
import {
  assertStoredPinCheck,
  closeDatabase,
  DATABASE_FILE_NAMES,
  dataFolder,
  isMissingFile,
  initializeDatabase,
  KeyMaterialChangedError,
  readKeyMaterial,
  reEncryptDatabase,
  reportKeyMaterialChanged,
  UndecryptableValuesError,
  writeKeyMaterial,
  type KeyMaterial,
  type Statements,
} from '../database';
import { countOf } from '../../shared/format';
import { logger } from '../../shared/logger';
import {
  MAX_FAILED_ATTEMPTS,
  REQUIRED_DB_VERSION,
  calculateLockoutRemaining,
  pinCheckForKey,
  pinChecksMatch,
  validatePin,
} from './pin';
import { keyValueStore, STORAGE_KEYS } from '../keyValue/keyValueStore';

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

/** A set-up that found a PIN stored since its screen showed: another copy of the program set one up. */
export const PIN_SET_ELSEWHERE = 'A PIN for this data was set up in another copy of Ridgeward. Unlock with that PIN.';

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
  return `Too many failed attempts. Try again in ${countOf(seconds, 'second', 'seconds')}`;
}

/** Only strings of digits can be PINs; anything else is wrong without deriving a key. */
function couldBePin(pin: string): boolean {
  return /^[0-9]{4,}$/.test(pin);
}

/**
 * The key material of a PIN under its local-storage keys, the PIN check last:
 * local storage holds a PIN only once everything it needs is in place.
 */
function keyMaterialFor(salt: string, check: string, pinLength: number): KeyMaterial {
  return {
    [STORAGE_KEYS.ENCRYPTION_SALT]: salt,
    [STORAGE_KEYS.ENCRYPTION_STATE]: JSON.stringify(encryptedStateFor(salt)),
    [STORAGE_KEYS.DB_VERSION]: String(REQUIRED_DB_VERSION),
    [STORAGE_KEYS.PIN_LENGTH]: String(pinLength),
    [STORAGE_KEYS.PIN_HASH]: check,
  };
}

const KEY_MATERIAL_KEYS = Object.keys(keyMaterialFor('', '', 0));

type PinRecord = Map<string, string | null>;

async function readPinRecord(): Promise<PinRecord> {
  const record: PinRecord = new Map();
  for (const key of KEY_MATERIAL_KEYS) record.set(key, await keyValueStore.get(key));
  return record;
}

/** Writes only what differs, so a storage that refused one write is not asked again. */
async function writeLocalValues(values: Iterable<[string, string | null]>): Promise<number> {
  let written = 0;
  for (const [key, value] of values) {
    if ((await keyValueStore.get(key)) === value) continue;
    if (value === null) await keyValueStore.delete(key);
    else await keyValueStore.set(key, value);
    written += 1;
  }
  return written;
}

/**
 * Work for the transaction that puts the rows under a new key: the database
 * copy of the key material, then local storage. A failing local write rolls
 * the rows back with it; a crash after the commit leaves the database copy,
 * from which the next start repairs local storage.
 */
function commitKeyMaterial(material: KeyMaterial): (tx: Statements) => Promise<void> {
  return async (tx) => {
    await writeKeyMaterial(tx, material);
    await writeLocalValues(Object.entries(material));
  };
}

/** A refusal for key material that another copy changed: told to the application, which asks to unlock again. */
function changedElsewhere(failure: KeyMaterialChangedError): AuthResult {
  reportKeyMaterialChanged(failure);
  return { success: false, error: failure.message };
}

function undecryptableMessage(count: number): string {
  const values = count === 1 ? '1 stored value' : `${count} stored values`;
  return `PIN not changed: ${values} could not be read with your current PIN. Your data and your current PIN are unchanged.`;
}

/** The salt and PIN check to verify against: the database copy, else (before one exists) local storage. */
interface PinMaterial {
  salt: string | null;
  check: string | null;
  inDatabase: boolean;
}

async function databaseCopy(): Promise<KeyMaterial> {
  try {
    return await readKeyMaterial();
  } catch (failure) {
    logger.error('[AuthService] Could not read the database copy of the lock data:', failure);
    return {};
  }
}

async function pinMaterial(): Promise<PinMaterial> {
  const copy = await databaseCopy();
  const check = copy[STORAGE_KEYS.PIN_HASH];
  const salt = copy[STORAGE_KEYS.ENCRYPTION_SALT];
  if (check && salt) return { salt, check, inDatabase: true };
  return {
    salt: await keyValueStore.get(STORAGE_KEYS.ENCRYPTION_SALT),
    check: await keyValueStore.get(STORAGE_KEYS.PIN_HASH),
    inDatabase: false,
  };
}

export class AuthService {
  private _isAuthenticated = false;
  private _failedAttempts = 0;
  private _lockoutStartTime: number | null = null;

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
    await this.repairLocalStorage();
  }

  /** Puts local storage back in line with the database copy, which matches the rows. */
  private async repairLocalStorage(): Promise<void> {
    const copy = await databaseCopy();
    if (!copy[STORAGE_KEYS.PIN_HASH]) return;
    try {
      if ((await writeLocalValues(Object.entries(copy))) > 0)
        logger.log('[AuthService] Lock data restored from the database copy');
    } catch (failure) {
      logger.error('[AuthService] Failed to restore the lock data from the database copy:', failure);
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
      return Boolean((await pinMaterial()).check);
    } catch (failure) {
      logger.error('Failed to check PIN setup:', failure);
      return false;
    }
  }

  /**
   * Encrypts the rows stored so far and stores the key material in one
   * transaction; a failure or a crash before its commit leaves every row
   * plain and no PIN, so a retry with a new salt loses nothing. A PIN that
   * another copy stored meanwhile stops it before any write.
   */
  async setupPin(pin: string): Promise<AuthResult> {
    const ruleMessage = validatePin(pin);
    if (ruleMessage) return { success: false, error: ruleMessage };
    let previous: PinRecord | null = null;
    try {
      previous = await readPinRecord();
      const salt = generateSalt();
      const key = await deriveKey(pin, salt);
      const check = await pinCheckForKey(key);
      const material = keyMaterialFor(salt, check, pin.length);
      keySession.open(key, check);
      await initializeDatabase(key, {
        guard: (tx) => assertStoredPinCheck(tx, null, PIN_SET_ELSEWHERE),
        onCommit: commitKeyMaterial(material),
      });
      await this.resetLockout();
      this._isAuthenticated = true;
      logger.log('[AuthService] PIN setup complete with encryption');
      return { success: true, encryptionKey: key };
    } catch (failure) {
      logger.error('Failed to setup PIN:', failure);
      keySession.close();
      if (previous) await this.restoreLocalValues(previous);
      if (failure instanceof KeyMaterialChangedError) return changedElsewhere(failure);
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

      const { check: storedCheck, salt, inDatabase } = await pinMaterial();
      if (!storedCheck) return { success: false, error: 'PIN not set up' };
      if (!salt) {
        logger.error('[AuthService] No salt found for PIN verification');
        return { success: false, error: 'Encryption configuration error' };
      }

      const key = couldBePin(pin) ? await deriveKey(pin, salt) : null;
      if (key && pinChecksMatch(await pinCheckForKey(key), storedCheck)) {
        keySession.open(key, storedCheck);
        await initializeDatabase(
          key,
          inDatabase
            ? { guard: (tx) => assertStoredPinCheck(tx, storedCheck) }
            : // Lock data from before the database kept a copy: the copy starts now.
              {
                guard: (tx) => assertStoredPinCheck(tx, null),
                onCommit: (tx) => writeKeyMaterial(tx, keyMaterialFor(salt, storedCheck, pin.length)),
              },
        );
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
      if (failure instanceof KeyMaterialChangedError) return changedElsewhere(failure);
      return { success: false, error: 'Failed to verify PIN' };
    }
  }

  /**
   * Re-encrypts every row under the new PIN's key and stores the new key
   * material in the same transaction, so the old PIN opens the old rows or
   * the new PIN the new ones, whatever happens. Values that do not decrypt
   * change nothing and are counted in the answer.
   */
  async changePin(currentPin: string, newPin: string): Promise<AuthResult> {
    // Before the current PIN is tried: against another copy's key material
    // the right PIN would only count as a wrong one.
    if (await this.keyMaterialChangedElsewhere()) return changedElsewhere(new KeyMaterialChangedError());
    const verified = await this.verifyPin(currentPin);
    if (!verified.success) return verified;
    const ruleMessage = validatePin(newPin);
    if (ruleMessage) return { success: false, error: ruleMessage };
    const oldKey = keySession.current();
    if (!oldKey) return { success: false, error: 'Failed to change PIN' };

    let previous: PinRecord | null = null;
    let newKey: EncryptionKey;
    let newCheck: string;
    try {
      previous = await readPinRecord();
      const newSalt = generateSalt();
      newKey = await deriveKey(newPin, newSalt);
      newCheck = await pinCheckForKey(newKey);
      const material = keyMaterialFor(newSalt, newCheck, newPin.length);
      await reEncryptDatabase(oldKey, newKey, commitKeyMaterial(material));
    } catch (failure) {
      logger.error('Failed to change PIN:', failure);
      if (previous) await this.restoreLocalValues(previous);
      if (failure instanceof KeyMaterialChangedError) return changedElsewhere(failure);
      if (failure instanceof UndecryptableValuesError)
        return { success: false, error: undecryptableMessage(failure.count) };
      return { success: false, error: 'Failed to change PIN' };
    }
    keySession.open(newKey, newCheck);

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
    keySession.close();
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

  /** True when the stored PIN check is no longer the current key's; a failed read says nothing (the re-encryption checks again). */
  private async keyMaterialChangedElsewhere(): Promise<boolean> {
    const check = keySession.pinCheck();
    if (check === null) return false;
    try {
      return (await readKeyMaterial())[STORAGE_KEYS.PIN_HASH] !== check;
    } catch {
      return false;
    }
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

  /**
   * Puts back the local values a failed set-up or change had begun to
   * replace. Should that fail too, the database copy still names the key of
   * the rows; unlock reads it and the next start repairs local storage.
   */
  private async restoreLocalValues(previous: PinRecord): Promise<void> {
    try {
      await writeLocalValues(previous);
    } catch (failure) {
      logger.error('[AuthService] Failed to restore the previous lock data:', failure);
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

/**
 * The full reset: deletes the database file with its journal files, then the
 * lock data. A file that cannot be deleted (other than one that does not
 * exist) stops the reset with false and leaves the lock data in place, so a
 * new PIN is never set up over the old encrypted data.
 */
export async function resetAppData(): Promise<boolean> {
  logger.log('[Auth] Resetting incompatible database...');
  try {
    const folder = await dataFolder();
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
