// The field cipher: PBKDF2 key derivation from the PIN and AES-256-CBC over
// single column values. Stored values carry a 12-byte IV; the cipher's IV
// block is those bytes followed by four zero bytes, and every stored value
// depends on that completion.
//
// Values are ciphered synchronously over a cached key schedule (aesCbc.ts):
// a read decrypts thousands of short values, and one WebCrypto call per
// value spent most of its time on the call, not the cipher. The batch forms
// draw the IVs of a whole batch from the random source at once.

import { cbcDecryptInPlace, cbcEncryptInPlace, expandKey, wipeSchedule, type KeySchedule } from './aesCbc';
import { base64ToBytes, bytesToBase64, bytesToHex, decodeBase64Into, hexToBytes, isBase64Run, utf8Bytes, utf8Into, utf8Text } from './bytes';
import { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';

const IV_BLOCK_LENGTH = 16;
const IV_LENGTH = ENCRYPTION_CONFIG.ivLength;
// getRandomValues fills at most 65,536 bytes per call.
const MAX_RANDOM_BYTES = 65_536;

function subtle(): SubtleCrypto {
  return globalThis.crypto.subtle;
}

export async function deriveKey(pin: string, salt: string): Promise<EncryptionKey> {
  if (!pin || pin.length < 4) throw new Error('PIN must be at least 4 characters');
  if (!salt) throw new Error('Salt is required for key derivation');
  const material = await subtle().importKey('raw', utf8Bytes(pin), 'PBKDF2', false, ['deriveBits']);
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

// Expanding a key costs more than one value's cipher work, so schedules are
// kept in memory. A re-encryption holds two keys at once; a few entries are
// enough.
const MAX_CACHED_KEYS = 4;
const schedules = new Map<EncryptionKey, KeySchedule>();

function scheduleOf(key: EncryptionKey): KeySchedule {
  let schedule = schedules.get(key);
  if (!schedule) {
    const bytes = hexToBytes(key);
    if (schedules.size >= MAX_CACHED_KEYS) forgetImportedKeys();
    schedule = expandKey(bytes);
    bytes.fill(0);
    schedules.set(key, schedule);
  }
  return schedule;
}

/** Drops and wipes every cached key schedule, so no key material outlives the lock data. */
export function forgetImportedKeys(): void {
  for (const schedule of schedules.values()) wipeSchedule(schedule);
  schedules.clear();
}

// Values are ciphered in place in these buffers (the page is single-threaded
// and a value is finished before the next starts); they grow for long values
// and are wiped after each one.
const ivScratch = new Uint8Array(IV_BLOCK_LENGTH);
let cipherScratch = new Uint8Array(1024);

function ivBlock(storedIv: Uint8Array): Uint8Array {
  if (storedIv.length > IV_BLOCK_LENGTH) throw new Error('Encrypted value has an oversized IV');
  const block = new Uint8Array(IV_BLOCK_LENGTH);
  block.set(storedIv);
  return block;
}

function encryptWith(schedule: KeySchedule, iv: Uint8Array, plain: string): EncryptedValue {
  // At most three UTF-8 bytes per UTF-16 unit, and one block of padding.
  const room = plain.length * 3 + IV_BLOCK_LENGTH;
  if (cipherScratch.length < room) cipherScratch = new Uint8Array(room);
  const length = utf8Into(plain, cipherScratch);
  ivScratch.fill(0);
  ivScratch.set(iv);
  const total = cbcEncryptInPlace(schedule, ivScratch, cipherScratch, length);
  try {
    return `${bytesToBase64(iv)}:${bytesToBase64(cipherScratch.subarray(0, total))}`;
  } finally {
    cipherScratch.fill(0, 0, total);
  }
}


/** The IV block of text[0, colon) in ivScratch: the stored bytes, then zeros. */
function readIv(text: string, colon: number): Uint8Array {
  ivScratch.fill(0);
  if (decodeBase64Into(text, 0, colon, ivScratch, 0) >= 0) return ivScratch;
  // Not canonical, or longer than a block: the general decoder decides.
  ivScratch.set(ivBlock(base64ToBytes(text.slice(0, colon))));
  return ivScratch;
}

/** The ciphertext of text[start, end) in cipherScratch, and its length. */
function readCipher(text: string, start: number, end: number): number {
  const room = ((end - start) >> 2) * 3 + 3;
  if (cipherScratch.length < room) cipherScratch = new Uint8Array(room);
  const length = decodeBase64Into(text, start, end, cipherScratch, 0);
  if (length >= 0) return length;
  const bytes = base64ToBytes(text.slice(start, end));
  if (cipherScratch.length < bytes.length) cipherScratch = new Uint8Array(bytes.length);
  cipherScratch.set(bytes);
  return bytes.length;
}

function decryptWith(schedule: KeySchedule, text: string): string {
  const colon = text.indexOf(':');
  if (!text || colon < 0) return text;
  // Anything after a second colon is ignored.
  const second = text.indexOf(':', colon + 1);
  const iv = readIv(text, colon);
  const length = readCipher(text, colon + 1, second < 0 ? text.length : second);
  try {
    return utf8Text(cipherScratch.subarray(0, cbcDecryptInPlace(schedule, iv, cipherScratch, length)));
  } finally {
    cipherScratch.fill(0, 0, length);
  }
}

/** A cipher bound to one key for a batch of values; IVs are drawn in blocks. */
export interface ValueCipher {
  encrypt(plain: string): EncryptedValue;
  /** Raises when the value does not decrypt (bad Base64, bad padding, not UTF-8). */
  decrypt(text: string): string;
}

export function valueCipher(key: EncryptionKey): ValueCipher {
  const schedule = scheduleOf(key);
  let ivs = new Uint8Array(0);
  let next = 0;
  return {
    encrypt(plain) {
      if (!plain) return plain;
      if (next + IV_LENGTH > ivs.length) {
        ivs = globalThis.crypto.getRandomValues(new Uint8Array(MAX_RANDOM_BYTES - (MAX_RANDOM_BYTES % IV_LENGTH)));
        next = 0;
      }
      const iv = ivs.subarray(next, next + IV_LENGTH);
      next += IV_LENGTH;
      return encryptWith(schedule, iv, plain);
    },
    decrypt: (text) => decryptWith(schedule, text),
  };
}

export async function encryptValue(plain: string, key: EncryptionKey): Promise<EncryptedValue> {
  if (!plain) return plain;
  const iv = globalThis.crypto.getRandomValues(new Uint8Array(IV_LENGTH));
  return encryptWith(scheduleOf(key), iv, plain);
}

/** Raises when the value does not decrypt (bad Base64, bad padding, not UTF-8). */
export async function decryptValue(text: string, key: EncryptionKey): Promise<string> {
  if (!text || !text.includes(':')) return text;
  return decryptWith(scheduleOf(key), text);
}

/** encryptValue over a list, in one pass with one draw of IVs per block of values. */
export function encryptValues(plains: readonly string[], key: EncryptionKey): EncryptedValue[] {
  const cipher = valueCipher(key);
  return plains.map((plain) => cipher.encrypt(plain));
}

/** decryptValue over a list; raises on the first value that does not decrypt. */
export function decryptValues(texts: readonly string[], key: EncryptionKey): string[] {
  const cipher = valueCipher(key);
  return texts.map((text) => cipher.decrypt(text));
}

// Read for every encrypted column of every row, so it walks the text once
// instead of splitting it and matching patterns.
export function isEncryptedValue(value: unknown): value is EncryptedValue {
  if (typeof value !== 'string' || value === '') return false;
  const colon = value.indexOf(':');
  if (colon < 0 || value.indexOf(':', colon + 1) >= 0) return false;
  return colon >= 16 && value.length - colon - 1 >= 20 && isBase64Run(value, 0, colon) && isBase64Run(value, colon + 1, value.length);
}
