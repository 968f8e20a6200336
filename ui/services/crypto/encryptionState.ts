// The encryption state document in the key-value storage: whether the
// database columns are encrypted and with which salt. Reading never raises;
// anything unreadable falls back to the state of a program without a PIN.

import { logger } from '../../shared/logger';
import { keyValueStore, STORAGE_KEYS } from '../keyValue/keyValueStore';

// Read while the lock screen is being prepared, so it is checked by hand
// rather than with the schema library, which then stays out of the first script.
export interface EncryptionState {
  isEncrypted: boolean;
  version: number;
  salt?: string;
  migrationCompleted: boolean;
  /** ISO 8601 date-time in UTC ("Z"), with seconds. */
  lastMigrationAttempt?: string;
  lastMigrationError?: string;
}

// A calendar date (leap days included) and a UTC time with seconds and any fraction.
const UTC_DATE_TIME =
  /^(?:(?:\d\d[2468][048]|\d\d[13579][26]|\d\d0[48]|[02468][048]00|[13579][26]00)-02-29|\d{4}-(?:(?:0[13578]|1[02])-(?:0[1-9]|[12]\d|3[01])|(?:0[469]|11)-(?:0[1-9]|[12]\d|30)|(?:02)-(?:0[1-9]|1\d|2[0-8])))T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d(?:\.\d+)?Z$/;

const isOptional = (value: unknown, check: (value: unknown) => boolean) => value === undefined || check(value);
const isText = (value: unknown): value is string => typeof value === 'string';

/** The document's members in their stored order, or null when it is not a valid state. */
function parseEncryptionState(document: unknown): EncryptionState | null {
  if (typeof document !== 'object' || document === null || Array.isArray(document)) return null;
  const { isEncrypted, version, salt, migrationCompleted, lastMigrationAttempt, lastMigrationError } =
    document as Record<string, unknown>;
  const valid =
    typeof isEncrypted === 'boolean' &&
    typeof version === 'number' &&
    Number.isSafeInteger(version) &&
    version > 0 &&
    isOptional(salt, isText) &&
    typeof migrationCompleted === 'boolean' &&
    isOptional(lastMigrationAttempt, (value) => isText(value) && UTC_DATE_TIME.test(value)) &&
    isOptional(lastMigrationError, isText);
  if (!valid) return null;
  return {
    isEncrypted,
    version,
    ...(salt !== undefined && { salt: salt as string }),
    migrationCompleted,
    ...(lastMigrationAttempt !== undefined && { lastMigrationAttempt: lastMigrationAttempt as string }),
    ...(lastMigrationError !== undefined && { lastMigrationError: lastMigrationError as string }),
  };
}

export const INITIAL_ENCRYPTION_STATE: EncryptionState = Object.freeze({
  isEncrypted: false,
  version: 1,
  migrationCompleted: true,
});

export async function getEncryptionState(): Promise<EncryptionState> {
  try {
    const text = await keyValueStore.get(STORAGE_KEYS.ENCRYPTION_STATE);
    if (!text) return { ...INITIAL_ENCRYPTION_STATE };
    const parsed = parseEncryptionState(JSON.parse(text));
    if (parsed) return parsed;
    logger.warn('[EncryptedStorage] Invalid encryption state, resetting');
    return { ...INITIAL_ENCRYPTION_STATE };
  } catch (failure) {
    logger.error('[EncryptedStorage] Failed to get encryption state:', failure);
    return { ...INITIAL_ENCRYPTION_STATE };
  }
}

/** The state written after a PIN set-up or change, members in their stored order. */
export function encryptedStateFor(salt: string): EncryptionState {
  return { isEncrypted: true, version: 1, salt, migrationCompleted: true };
}

/** Stores the state as compact JSON; raises when the storage fails. */
export async function saveEncryptionState(state: EncryptionState): Promise<void> {
  await keyValueStore.set(STORAGE_KEYS.ENCRYPTION_STATE, JSON.stringify(state));
}
