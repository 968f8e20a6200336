// The field cipher: PBKDF2 key derivation from the PIN and AES-256-CBC over
// single column values. Stored values carry a 12-byte IV; the cipher's IV
// block is those bytes followed by four zero bytes, and every stored value
// depends on that completion.
//
// Values are ciphered synchronously in batches over cached key schedules
// (batchCipher.ts): a read decrypts thousands of short values, and one
// WebCrypto call per value spent most of its time on the call, not the
// cipher. A batch draws the IVs of all its values from the random source at once.

import { bytesToBase64, bytesToHex, isBase64Run, optionallyPaddedBase64ToBytes, utf8Bytes } from '../../shared/codec';
import { openValues, sealValues, warmUp, type DecryptionFailure } from './batchCipher';
import { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';
import { MIN_CIPHER_CHARACTERS, MIN_IV_CHARACTERS, SealedBytes } from './sealedBytes';

export type { DecryptionFailure } from './batchCipher';

function subtle(): SubtleCrypto {
  return globalThis.crypto.subtle;
}

export async function deriveKey(pin: string, salt: string): Promise<EncryptionKey> {
  if (!pin || pin.length < 4) throw new Error('PIN must be at least 4 characters');
  if (!salt) throw new Error('Salt is required for key derivation');
  const material = await subtle().importKey('raw', utf8Bytes(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = subtle().deriveBits(
    {
      name: 'PBKDF2',
      hash: 'SHA-256',
      salt: optionallyPaddedBase64ToBytes(salt),
      iterations: ENCRYPTION_CONFIG.iterations,
    },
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

function plainOrRaise(opened: string | DecryptionFailure): string {
  if (typeof opened === 'string') return opened;
  throw opened.failure;
}

export async function encryptValue(plain: string, key: EncryptionKey): Promise<EncryptedValue> {
  if (!plain) return plain;
  return sealValues(key, [plain])[0]!;
}

/** Raises when the value does not decrypt (bad Base64, bad padding, not UTF-8). */
export async function decryptValue(text: string, key: EncryptionKey): Promise<string> {
  if (!text || !text.includes(':')) return text;
  return decryptValues([text], key)[0]!;
}

/** encryptValue over a list, in one batch with one draw of IVs. */
export function encryptValues(plains: readonly string[], key: EncryptionKey): EncryptedValue[] {
  return sealValues(key, plains);
}

/** decryptValue over a list; raises on the first value that does not decrypt. */
export function decryptValues(texts: readonly string[], key: EncryptionKey): string[] {
  return openValues(key, texts, () => false).map((opened, i) =>
    opened === undefined ? texts[i]! : plainOrRaise(opened),
  );
}

/**
 * For each value that isEncryptedValue takes, and each SealedBytes: its
 * plain text, or the failure it raised; undefined for every other value
 * (not a text, plain text).
 */
export function decryptEncryptedValues(
  values: readonly unknown[],
  key: EncryptionKey,
): (string | DecryptionFailure | undefined)[] {
  const sealed = values.map((value) => (typeof value === 'string' || value instanceof SealedBytes ? value : ''));
  return openValues(key, sealed, (text) => !isEncryptedValue(text));
}

// Read for every encrypted column of every row, so it walks the text once
// instead of splitting it and matching patterns.
export function isEncryptedValue(value: unknown): value is EncryptedValue {
  if (typeof value !== 'string' || value === '') return false;
  const colon = value.indexOf(':');
  if (colon < 0 || value.indexOf(':', colon + 1) >= 0) return false;
  return (
    colon >= MIN_IV_CHARACTERS &&
    value.length - colon - 1 >= MIN_CIPHER_CHARACTERS &&
    isBase64Run(value, 0, colon) &&
    isBase64Run(value, colon + 1, value.length)
  );
}
