// The encryption state document in the key-value storage: whether the
// database columns are encrypted and with which salt. Reading never raises;
// anything unreadable falls back to the state of a program without a PIN.

import { z } from 'zod';

import { logger } from '../../shared/logger';
import { keyValueStore, STORAGE_KEYS } from '../lock/storage';

export const EncryptionStateSchema = z.object({
  isEncrypted: z.boolean(),
  version: z.number().int().positive(),
  salt: z.string().optional(),
  migrationCompleted: z.boolean(),
  lastMigrationAttempt: z.iso.datetime().optional(),
  lastMigrationError: z.string().optional(),
});

export type EncryptionState = z.infer<typeof EncryptionStateSchema>;

export const INITIAL_ENCRYPTION_STATE: EncryptionState = Object.freeze({
  isEncrypted: false,
  version: 1,
  migrationCompleted: true,
});

export async function getEncryptionState(): Promise<EncryptionState> {
  try {
    const text = await keyValueStore.get(STORAGE_KEYS.ENCRYPTION_STATE);
    if (!text) return { ...INITIAL_ENCRYPTION_STATE };
    const parsed = EncryptionStateSchema.safeParse(JSON.parse(text));
    if (parsed.success) return parsed.data;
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
