// Synchronous AES-256-CBC with PKCS#7 padding over short column values.
// The AES rounds are @noble/ciphers' audited block functions; this module
// only chains the blocks, so the expanded key schedules can be kept in
// memory across the thousands of values one read decrypts. (The library's
// own `cbc` expands the key again on every call, which costs more than the
// few blocks of a value; one WebCrypto call per value costs a Promise and a
// trip through the browser's crypto thread.)

import { unsafe } from '@noble/ciphers/aes.js';

const BLOCK = 16;

/** The expanded key of one AES key, forward for encryption and inverse for decryption. */
export interface KeySchedule {
  encrypt: Int32Array;
  decrypt: Int32Array;
}

// Signed views of the round keys: JavaScriptCore reads a Uint32Array word
// above 2^31 as a double, which kept the rounds off its integer paths.
function signed(words: Uint32Array): Int32Array {
  return new Int32Array(words.buffer, words.byteOffset, words.length);
}

// The block functions only XOR and index with the round-key words, so they
// take the signed views as they are.
type BlockFunction = (xk: Int32Array, s0: number, s1: number, s2: number, s3: number) => { s0: number; s1: number; s2: number; s3: number };
const encryptBlock = unsafe.encrypt as unknown as BlockFunction;
const decryptBlock = unsafe.decrypt as unknown as BlockFunction;

export function expandKey(key: Uint8Array): KeySchedule {
  return { encrypt: signed(unsafe.expandKeyLE(key)), decrypt: signed(unsafe.expandKeyDecLE(key)) };
}

/** Wipes the round keys, so a forgotten key leaves nothing behind in this buffer. */
export function wipeSchedule(schedule: KeySchedule): void {
  schedule.encrypt.fill(0);
  schedule.decrypt.fill(0);
}

function word(bytes: Uint8Array, at: number): number {
  return bytes[at]! | (bytes[at + 1]! << 8) | (bytes[at + 2]! << 16) | (bytes[at + 3]! << 24);
}

function putWord(bytes: Uint8Array, at: number, value: number): void {
  bytes[at] = value;
  bytes[at + 1] = value >>> 8;
  bytes[at + 2] = value >>> 16;
  bytes[at + 3] = value >>> 24;
}

/**
 * Pads the first `length` bytes of data by PKCS#7 and encrypts them in place;
 * returns the ciphertext length. data needs room for up to one more block.
 * iv is the whole 16-byte block.
 */
export function cbcEncryptInPlace(schedule: KeySchedule, iv: Uint8Array, data: Uint8Array, length: number): number {
  const padding = BLOCK - (length % BLOCK);
  const total = length + padding;
  if (data.length < total) throw new Error('No room for the padding');
  data.fill(padding, length, total);
  let c0 = word(iv, 0);
  let c1 = word(iv, 4);
  let c2 = word(iv, 8);
  let c3 = word(iv, 12);
  for (let at = 0; at < total; at += BLOCK) {
    const s = encryptBlock(schedule.encrypt, c0 ^ word(data, at), c1 ^ word(data, at + 4), c2 ^ word(data, at + 8), c3 ^ word(data, at + 12));
    c0 = s.s0;
    c1 = s.s1;
    c2 = s.s2;
    c3 = s.s3;
    putWord(data, at, c0);
    putWord(data, at + 4, c1);
    putWord(data, at + 8, c2);
    putWord(data, at + 12, c3);
  }
  return total;
}

/**
 * Decrypts the first `length` bytes of data in place and returns the length
 * of the plain bytes without the padding. Raises, as WebCrypto does, on a
 * ciphertext that is not whole blocks or whose padding is not valid (the
 * usual sign of a wrong key).
 */
export function cbcDecryptInPlace(schedule: KeySchedule, iv: Uint8Array, data: Uint8Array, length: number): number {
  if (length === 0 || length % BLOCK !== 0) throw new Error('Ciphertext is not a whole number of blocks');
  let p0 = word(iv, 0);
  let p1 = word(iv, 4);
  let p2 = word(iv, 8);
  let p3 = word(iv, 12);
  for (let at = 0; at < length; at += BLOCK) {
    const c0 = word(data, at);
    const c1 = word(data, at + 4);
    const c2 = word(data, at + 8);
    const c3 = word(data, at + 12);
    const s = decryptBlock(schedule.decrypt, c0, c1, c2, c3);
    putWord(data, at, s.s0 ^ p0);
    putWord(data, at + 4, s.s1 ^ p1);
    putWord(data, at + 8, s.s2 ^ p2);
    putWord(data, at + 12, s.s3 ^ p3);
    p0 = c0;
    p1 = c1;
    p2 = c2;
    p3 = c3;
  }
  const padding = data[length - 1]!;
  let bad = padding === 0 || padding > BLOCK ? 1 : 0;
  for (let i = 1; i <= padding && bad === 0; i++) bad |= data[length - i]! ^ padding;
  if (bad !== 0) throw new Error('Decrypted value has invalid padding');
  return length - padding;
}
