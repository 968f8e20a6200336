// The field cipher: PBKDF2 key derivation from the PIN and AES-256-CBC over
// single column values. Stored values carry a 12-byte IV; the cipher's IV
// block is those bytes followed by four zero bytes, and every stored value
// depends on that completion.

import { base64ToBytes, bytesToBase64, bytesToHex, hexToBytes } from './bytes';
import { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';

const IV_BLOCK_LENGTH = 16;
const encoder = new TextEncoder();
const strictDecoder = new TextDecoder('utf-8', { fatal: true });

function subtle(): SubtleCrypto {
  return globalThis.crypto.subtle;
}

export async function deriveKey(pin: string, salt: string): Promise<EncryptionKey> {
  if (!pin || pin.length < 4) throw new Error('PIN must be at least 4 characters');
  if (!salt) throw new Error('Salt is required for key derivation');
  const material = await subtle().importKey('raw', encoder.encode(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle().deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: base64ToBytes(salt), iterations: ENCRYPTION_CONFIG.iterations },
    material,
    256,
  );
  return bytesToHex(new Uint8Array(bits));
}

export function generateSalt(): string {
  return bytesToBase64(globalThis.crypto.getRandomValues(new Uint8Array(ENCRYPTION_CONFIG.saltLength)));
}

// Importing a key costs far more than one value's cipher work, and a read
// decrypts thousands of values, so imported keys are kept. A re-encryption
// holds two keys at once; a few entries are enough.
const MAX_CACHED_KEYS = 4;
const importedKeys = new Map<EncryptionKey, Promise<CryptoKey>>();

function importedKey(key: EncryptionKey): Promise<CryptoKey> {
  let cached = importedKeys.get(key);
  if (!cached) {
    if (importedKeys.size >= MAX_CACHED_KEYS) importedKeys.clear();
    cached = subtle().importKey('raw', hexToBytes(key), 'AES-CBC', false, ['encrypt', 'decrypt']);
    importedKeys.set(key, cached);
    cached.catch(() => importedKeys.delete(key));
  }
  return cached;
}

/** Drops every imported key, so no key material outlives the lock data. */
export function forgetImportedKeys(): void {
  importedKeys.clear();
}

function ivBlock(storedIv: Uint8Array): Uint8Array<ArrayBuffer> {
  if (storedIv.length > IV_BLOCK_LENGTH) throw new Error('Encrypted value has an oversized IV');
  const block = new Uint8Array(IV_BLOCK_LENGTH);
  block.set(storedIv);
  return block;
}

export async function encryptValue(plain: string, key: EncryptionKey): Promise<EncryptedValue> {
  if (!plain) return plain;
  const iv = globalThis.crypto.getRandomValues(new Uint8Array(ENCRYPTION_CONFIG.ivLength));
  const cipher = await subtle().encrypt({ name: 'AES-CBC', iv: ivBlock(iv) }, await importedKey(key), encoder.encode(plain));
  return `${bytesToBase64(iv)}:${bytesToBase64(new Uint8Array(cipher))}`;
}

/** Raises when the value does not decrypt (bad Base64, bad padding, not UTF-8). */
export async function decryptValue(text: string, key: EncryptionKey): Promise<string> {
  if (!text || !text.includes(':')) return text;
  const [ivText = '', cipherText = ''] = text.split(':');
  const iv = ivBlock(base64ToBytes(ivText));
  const plain = await subtle().decrypt({ name: 'AES-CBC', iv }, await importedKey(key), base64ToBytes(cipherText));
  return strictDecoder.decode(plain);
}

const BASE64_PART = /^[A-Za-z0-9+/]+=*$/;

export function isEncryptedValue(value: unknown): value is EncryptedValue {
  if (typeof value !== 'string' || value === '') return false;
  const parts = value.split(':');
  if (parts.length !== 2) return false;
  const [iv = '', cipher = ''] = parts;
  return iv.length >= 16 && cipher.length >= 20 && BASE64_PART.test(iv) && BASE64_PART.test(cipher);
}
