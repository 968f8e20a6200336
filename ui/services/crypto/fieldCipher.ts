// The field cipher: PBKDF2 key derivation from the PIN and AES-256-CBC over
// single column values. Stored values carry a 12-byte IV; the cipher's IV
// block is those bytes followed by four zero bytes, and every stored value
// depends on that completion.
//
// Values are ciphered synchronously in batches over cached key schedules
// (aesCbc.ts): a read decrypts thousands of short values, and one WebCrypto
// call per value spent most of its time on the call, not the cipher. A
// batch draws the IVs of all its values from the random source at once.

import { decryptBytes, KEY_SLOT_COUNT, loadKey, openValues, sealValues, warmUp, wipeKey } from './aesCbc';
import { bytesToBase64, bytesToHex, hexToBytes, isBase64Run, optionallyPaddedBase64ToBytes, utf8Bytes } from '../../shared/codec';
import { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';

const IV_BLOCK_LENGTH = 16;

function subtle(): SubtleCrypto {
  return globalThis.crypto.subtle;
}

export async function deriveKey(pin: string, salt: string): Promise<EncryptionKey> {
  if (!pin || pin.length < 4) throw new Error('PIN must be at least 4 characters');
  if (!salt) throw new Error('Salt is required for key derivation');
  const material = await subtle().importKey('raw', utf8Bytes(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = subtle().deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: optionallyPaddedBase64ToBytes(salt), iterations: ENCRYPTION_CONFIG.iterations },
    material,
    256,
  );
  // The derivation runs off the main thread; the values it unlocks are
  // opened right after it, by cipher code that is compiled meanwhile. Both
  // are awaited together, so neither one's failure goes unheard.
  const [derived] = await Promise.all([bits, Promise.resolve().then(warmUp)]);
  return bytesToHex(new Uint8Array(derived));
}

export function generateSalt(): string {
  return bytesToBase64(globalThis.crypto.getRandomValues(new Uint8Array(ENCRYPTION_CONFIG.saltLength)));
}

// Expanding a key costs more than one value's cipher work, so expanded keys
// stay in the cipher module's key slots. A re-encryption holds two keys at
// once; a few slots are enough.
const slots = new Map<EncryptionKey, number>();

function slotOf(key: EncryptionKey): number {
  let slot = slots.get(key);
  if (slot === undefined) {
    if (!/^[0-9a-fA-F]{64}$/.test(key)) throw new Error('Encryption key is not hexadecimal text');
    const bytes = hexToBytes(key);
    if (slots.size >= KEY_SLOT_COUNT) forgetImportedKeys();
    slot = slots.size;
    loadKey(slot, bytes);
    bytes.fill(0);
    slots.set(key, slot);
  }
  return slot;
}

/** Drops and wipes every cached key schedule, so no key material outlives the lock data. */
export function forgetImportedKeys(): void {
  for (const slot of slots.values()) wipeKey(slot);
  slots.clear();
}

/**
 * The slower path for a value the batch left to the page: its Base64 is not
 * in the canonical padded form (atob decides), or it raises with the error
 * of the step that refuses it.
 */
function decryptOne(slot: number, text: string): string {
  const colon = text.indexOf(':');
  if (!text || colon < 0) return text;
  // Anything after a second colon is ignored.
  const second = text.indexOf(':', colon + 1);
  const iv = optionallyPaddedBase64ToBytes(text.slice(0, colon));
  if (iv.length > IV_BLOCK_LENGTH) throw new Error('Encrypted value has an oversized IV');
  const data = optionallyPaddedBase64ToBytes(text.slice(colon + 1, second < 0 ? text.length : second));
  try {
    return decryptBytes(slot, iv, data);
  } finally {
    data.fill(0);
  }
}

/** A value that did not decrypt, with what it raised. */
export interface DecryptionFailure {
  failure: unknown;
}

export async function encryptValue(plain: string, key: EncryptionKey): Promise<EncryptedValue> {
  if (!plain) return plain;
  return sealValues(slotOf(key), [plain])[0]!;
}

/** Raises when the value does not decrypt (bad Base64, bad padding, not UTF-8). */
export async function decryptValue(text: string, key: EncryptionKey): Promise<string> {
  if (!text || !text.includes(':')) return text;
  return decryptValues([text], key)[0]!;
}

/** encryptValue over a list, in one batch with one draw of IVs. */
export function encryptValues(plains: readonly string[], key: EncryptionKey): EncryptedValue[] {
  return sealValues(slotOf(key), plains);
}

/** decryptValue over a list; raises on the first value that does not decrypt. */
export function decryptValues(texts: readonly string[], key: EncryptionKey): string[] {
  const slot = slotOf(key);
  return openValues(slot, texts, false).map((opened, i) => (opened === null ? texts[i]! : (opened ?? decryptOne(slot, texts[i]!))));
}

/**
 * For each value that isEncryptedValue takes: its plain text, or the failure
 * it raised; undefined for every other value (not a text, plain text).
 */
export function decryptEncryptedValues(values: readonly unknown[], key: EncryptionKey): (string | DecryptionFailure | undefined)[] {
  const slot = slotOf(key);
  const texts = values.map((value) => (typeof value === 'string' ? value : ''));
  return openValues(slot, texts, true).map((opened, i) => {
    if (opened !== undefined) return opened ?? undefined;
    try {
      return decryptOne(slot, texts[i]!);
    } catch (failure) {
      return { failure };
    }
  });
}

// Read for every encrypted column of every row, so it walks the text once
// instead of splitting it and matching patterns.
export function isEncryptedValue(value: unknown): value is EncryptedValue {
  if (typeof value !== 'string' || value === '') return false;
  const colon = value.indexOf(':');
  if (colon < 0 || value.indexOf(':', colon + 1) >= 0) return false;
  return colon >= 16 && value.length - colon - 1 >= 20 && isBase64Run(value, 0, colon) && isBase64Run(value, colon + 1, value.length);
}
