// PIN rules, lock-out arithmetic and the stored PIN check.
//
// The stored check is an HMAC of a fixed text under the key that the PIN and
// the stored salt derive, so testing a guess costs a full key derivation and
// the check reveals nothing the key itself would not.

import { deriveKey } from '../crypto';
import { bytesToHex, hexToBytes } from '../../shared/codec';
import { keyValueStore, STORAGE_KEYS } from '../keyValue/keyValueStore';

export const PIN_MIN_LENGTH = 4;
export const PIN_MAX_LENGTH = 6;
export const MAX_FAILED_ATTEMPTS = 5;
export const LOCKOUT_DURATION_SECONDS = 30;
export const REQUIRED_DB_VERSION = 2;

const PIN_CHECK_TEXT = 'ridgeward-pin-check';

/** The message of the first rule the PIN breaks, or null when it is acceptable. */
export function validatePin(pin: string): string | null {
  if (pin.length === 0) return 'PIN is required';
  if (!/^[0-9]+$/.test(pin)) return 'PIN must contain only digits';
  if (pin.length < PIN_MIN_LENGTH) return `PIN must be at least ${PIN_MIN_LENGTH} digits`;
  if (pin.length > PIN_MAX_LENGTH) return `PIN must be at most ${PIN_MAX_LENGTH} digits`;
  if (/^(.)\1*$/.test(pin)) return 'PIN cannot be all the same digit';
  if (isSequentialPin(pin)) return 'PIN cannot be a sequential number';
  return null;
}

/** True when the digits run up or down by exactly one at every step (no wrap from 9 to 0). */
export function isSequentialPin(pin: string): boolean {
  const digits = [...pin].map(Number);
  if (digits.length < 2) return false;
  const steps = digits.slice(1).map((digit, index) => digit - digits[index]!);
  return steps.every((step) => step === 1) || steps.every((step) => step === -1);
}

/**
 * Whole seconds left of a lock-out that began at `start` (ms since 1970).
 * A missing or non-finite start means no lock-out; a start in the future (the
 * clock was set back) still never yields more than the lock-out's length.
 */
export function calculateLockoutRemaining(start: number | null | undefined, now: number = Date.now()): number {
  if (start === null || start === undefined || start === 0 || !Number.isFinite(start)) return 0;
  const elapsedSeconds = (now - start) / 1000;
  const remaining = Math.ceil(LOCKOUT_DURATION_SECONDS - elapsedSeconds);
  return Math.min(LOCKOUT_DURATION_SECONDS, Math.max(0, remaining));
}

/** The stored PIN check for an already derived key (64 lowercase hex characters). */
export async function pinCheckForKey(key: string): Promise<string> {
  const hmacKey = await crypto.subtle.importKey('raw', hexToBytes(key), { name: 'HMAC', hash: 'SHA-256' }, false, [
    'sign',
  ]);
  const mac = await crypto.subtle.sign('HMAC', hmacKey, new TextEncoder().encode(PIN_CHECK_TEXT));
  return bytesToHex(new Uint8Array(mac));
}

/** The stored PIN check of a PIN under a salt; costs one key derivation. */
export async function hashPin(pin: string, salt: string): Promise<string> {
  return pinCheckForKey(await deriveKey(pin, salt));
}

/** Compares two checks without an early exit, so timing tells nothing of where they differ. */
export function pinChecksMatch(a: string, b: string): boolean {
  let difference = a.length ^ b.length;
  const length = Math.max(a.length, b.length);
  for (let i = 0; i < length; i++) difference |= (a.charCodeAt(i) | 0) ^ (b.charCodeAt(i) | 0);
  return difference === 0;
}

/** The stored PIN length, 4 to 6; 6 whenever nothing usable is stored. */
export async function getPinLength(): Promise<number> {
  try {
    const stored = await keyValueStore.get(STORAGE_KEYS.PIN_LENGTH);
    const length = stored === null || stored.trim() === '' ? NaN : Number(stored);
    return Number.isInteger(length) && length >= PIN_MIN_LENGTH && length <= PIN_MAX_LENGTH ? length : PIN_MAX_LENGTH;
  } catch {
    return PIN_MAX_LENGTH;
  }
}
