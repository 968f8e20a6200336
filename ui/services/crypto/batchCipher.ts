// AES-256-CBC with PKCS#7 padding over batches of stored column values. The
// AES block functions and key schedules are @noble/ciphers' (audited); this
// module chains the blocks, pads, reads and writes the stored text form
// ("iv:cipher", Base64), and keeps the expanded schedule of each key.
//
// An unlock opens tens of thousands of short values, where one call into
// the platform per value (WebCrypto, TextDecoder) costs more than the cipher
// work itself. So a batch's ASCII plain texts, the most, are written one
// after the other into one buffer and made into strings by one decode per
// buffer-full; only texts that are not ASCII are decoded one by one.

import { unsafe } from '@noble/ciphers/aes.js';

import {
  asciiText,
  decodePaddedBase64Into,
  encodeBase64Into,
  encodeUtf8Into,
  hexToBytes,
  optionallyPaddedBase64ToBytes,
  utf8Text,
} from '../../shared/codec';
import { ENCRYPTION_CONFIG, type EncryptionKey } from './config';
import type { SealedBytes } from './sealedBytes';

const BLOCK = 16;
const IV_LENGTH = ENCRYPTION_CONFIG.ivLength;
// getRandomValues fills at most 65,536 bytes per call.
const MAX_RANDOM_BYTES = 65_536;
const COLON = 58;

/** A value that did not decrypt, with what it raised. */
export interface DecryptionFailure {
  failure: unknown;
}

interface KeySchedule {
  encryption: Uint32Array;
  decryption: Uint32Array;
}

// Expanding a key costs more than one value's cipher work, so schedules are
// kept per key. A re-encryption holds two keys at once; a few are enough.
const KEPT_SCHEDULES = 4;
const schedules = new Map<EncryptionKey, KeySchedule>();

function scheduleOf(key: EncryptionKey): KeySchedule {
  let schedule = schedules.get(key);
  if (!schedule) {
    if (!/^[0-9a-fA-F]{64}$/.test(key)) throw new Error('Encryption key is not hexadecimal text');
    const bytes = hexToBytes(key);
    schedule = { encryption: unsafe.expandKeyLE(bytes), decryption: unsafe.expandKeyDecLE(bytes) };
    bytes.fill(0);
    if (schedules.size >= KEPT_SCHEDULES) forgetImportedKeys();
    schedules.set(key, schedule);
  }
  return schedule;
}

/** Wipes and drops every kept key schedule; the key session does so whenever its key changes or goes. */
export function forgetImportedKeys(): void {
  for (const schedule of schedules.values()) wipe(schedule);
  schedules.clear();
}

function wipe({ encryption, decryption }: KeySchedule): void {
  encryption.fill(0);
  decryption.fill(0);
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
 * CBC-decrypts the n bytes at bytes[at] in place (iv: the IV block) and
 * answers the OR of every plain byte, so the caller sees at once whether
 * the text is ASCII.
 */
function cbcDecrypt(xk: Uint32Array, iv: Uint8Array, bytes: Uint8Array, at: number, n: number): number {
  let p0 = word(iv, 0);
  let p1 = word(iv, 4);
  let p2 = word(iv, 8);
  let p3 = word(iv, 12);
  let seen = 0;
  for (let i = at, end = at + n; i < end; i += BLOCK) {
    const c0 = word(bytes, i);
    const c1 = word(bytes, i + 4);
    const c2 = word(bytes, i + 8);
    const c3 = word(bytes, i + 12);
    const s = unsafe.decrypt(xk, c0, c1, c2, c3);
    const q0 = s.s0 ^ p0;
    const q1 = s.s1 ^ p1;
    const q2 = s.s2 ^ p2;
    const q3 = s.s3 ^ p3;
    putWord(bytes, i, q0);
    putWord(bytes, i + 4, q1);
    putWord(bytes, i + 8, q2);
    putWord(bytes, i + 12, q3);
    seen |= q0 | q1 | q2 | q3;
    p0 = c0;
    p1 = c1;
    p2 = c2;
    p3 = c3;
  }
  return seen;
}

/** CBC-encrypts the n bytes at bytes[0] (whole blocks, padding included) in place. */
function cbcEncrypt(xk: Uint32Array, iv: Uint8Array, bytes: Uint8Array, n: number): void {
  let c0 = word(iv, 0);
  let c1 = word(iv, 4);
  let c2 = word(iv, 8);
  let c3 = word(iv, 12);
  for (let i = 0; i < n; i += BLOCK) {
    const s = unsafe.encrypt(
      xk,
      c0 ^ word(bytes, i),
      c1 ^ word(bytes, i + 4),
      c2 ^ word(bytes, i + 8),
      c3 ^ word(bytes, i + 12),
    );
    c0 = s.s0;
    c1 = s.s1;
    c2 = s.s2;
    c3 = s.s3;
    putWord(bytes, i, c0);
    putWord(bytes, i + 4, c1);
    putWord(bytes, i + 8, c2);
    putWord(bytes, i + 12, c3);
  }
}

const TEXT_BUFFER_BYTES = 1 << 16;
let textBuffer = new Uint8Array(TEXT_BUFFER_BYTES);

/**
 * The ASCII texts of a batch, written one after the other into the text
 * buffer and made into strings by one decode each time it is full and when
 * the batch ends. The buffer is zeroed after each decode: it held plain texts.
 */
class AsciiTexts<T> {
  private end = 0;
  private written = 0;
  private readonly pending: number[] = [];

  constructor(private readonly texts: (T | string)[]) {}

  /** Where the next text starts. */
  get at(): number {
    return this.end;
  }

  /** The buffer, with room for n bytes from `at` on; those bytes are wiped at the next decode. */
  reserve(n: number): Uint8Array {
    if (this.end + n > textBuffer.length) {
      this.flush();
      if (n > textBuffer.length) textBuffer = new Uint8Array(n);
    }
    this.written = Math.max(this.written, this.end + n);
    return textBuffer;
  }

  /** The `length` bytes from `at` on are texts[index]. */
  commit(index: number, length: number): void {
    this.end += length;
    this.pending.push(index, this.end);
  }

  flush(): void {
    if (this.end > 0) {
      const joined = asciiText(textBuffer.subarray(0, this.end));
      for (let i = 0, from = 0; i < this.pending.length; i += 2) {
        const to = this.pending[i + 1]!;
        this.texts[this.pending[i]!] = joined.slice(from, to);
        from = to;
      }
    }
    textBuffer.fill(0, 0, this.written);
    this.end = 0;
    this.written = 0;
    this.pending.length = 0;
  }
}

const ivBlock = new Uint8Array(BLOCK);

/**
 * Decodes text[from, to) as Base64 into out at `at`: the common padded form
 * in place, every other form atob takes through atob (which raises on the rest).
 */
function base64Into(text: string, from: number, to: number, out: Uint8Array, at: number): number {
  const size = decodePaddedBase64Into(text, from, to, out, at);
  if (size >= 0) return size;
  const bytes = optionallyPaddedBase64ToBytes(text.slice(from, to));
  out.set(bytes, at);
  bytes.fill(0);
  return bytes.length;
}

/**
 * Decrypts the n ciphertext bytes at buffer[at] in place under the IV block;
 * answers the plain length, or -1 - length when the text is not ASCII.
 */
function openCipherInto(xk: Uint32Array, buffer: Uint8Array, at: number, n: number): number {
  if (n === 0 || n % BLOCK !== 0) throw new Error('Ciphertext is not a whole number of blocks');
  const seen = cbcDecrypt(xk, ivBlock, buffer, at, n);
  const pad = buffer[at + n - 1]!;
  let bad = pad === 0 || pad > BLOCK ? 1 : 0;
  for (let i = 2; i <= pad && bad === 0; i++) bad = buffer[at + n - i]! ^ pad;
  if (bad !== 0) throw new Error('Decrypted value has invalid padding');
  // Padding bytes are below 0x80, so they do not make a text look wider.
  return (seen & 0x80808080) === 0 ? n - pad : -1 - (n - pad);
}

const OVERSIZED_IV = 'Encrypted value has an oversized IV';

/**
 * Decrypts one stored value (it has a colon) into buffer[at]; answers as
 * openCipherInto. Anything after a second colon is ignored. Raises, naming
 * the step that refuses the value.
 */
function openInto(xk: Uint32Array, text: string, colon: number, buffer: Uint8Array, at: number): number {
  ivBlock.fill(0);
  if (decodePaddedBase64Into(text, 0, colon, ivBlock, 0) < 0) {
    const iv = optionallyPaddedBase64ToBytes(text.slice(0, colon));
    if (iv.length > BLOCK) throw new Error(OVERSIZED_IV);
    ivBlock.set(iv);
  }
  const second = text.indexOf(':', colon + 1);
  return openCipherInto(xk, buffer, at, base64Into(text, colon + 1, second < 0 ? text.length : second, buffer, at));
}

/**
 * openInto for a value that arrived as its bytes. They are copied byte by
 * byte: a view per value to copy a few dozen bytes cost more than the copy.
 */
function openBytesInto(xk: Uint32Array, sealed: SealedBytes, buffer: Uint8Array, at: number): number {
  const { bytes, ivAt, ivLength, cipherLength } = sealed;
  if (ivLength > BLOCK) throw new Error(OVERSIZED_IV);
  ivBlock.fill(0);
  for (let i = 0; i < ivLength; i++) ivBlock[i] = bytes[ivAt + i]!;
  const cipherAt = ivAt + ivLength;
  for (let i = 0; i < cipherLength; i++) buffer[at + i] = bytes[cipherAt + i]!;
  return openCipherInto(xk, buffer, at, cipherLength);
}

/** The most bytes that Base64 text of this many characters decodes to. */
function decodedRoom(characters: number): number {
  return Math.ceil(characters / 4) * 3;
}

/**
 * Opens stored values, texts or their bytes, under the key. For each: its
 * plain text, undefined for a text that has no colon or that `leftAsStored`
 * takes (the caller decides what it reads as), or the failure it raised:
 * Base64 that atob refuses, an IV over a block, a ciphertext that is not
 * whole blocks, invalid padding (the usual sign of a wrong key), plain
 * bytes that are not UTF-8.
 */
export function openValues(
  key: EncryptionKey,
  values: readonly (string | SealedBytes)[],
  leftAsStored: (text: string) => boolean,
): (string | DecryptionFailure | undefined)[] {
  const xk = scheduleOf(key).decryption;
  // Filled, so that map() visits the values left as stored too.
  const opened = new Array<string | DecryptionFailure | undefined>(values.length).fill(undefined);
  const ascii = new AsciiTexts(opened);
  try {
    for (let i = 0; i < values.length; i++) {
      const value = values[i]!;
      const text = typeof value === 'string';
      const colon = text ? value.indexOf(':') : 0;
      if (text && (colon < 0 || leftAsStored(value))) continue;
      const buffer = ascii.reserve(text ? decodedRoom(value.length - colon - 1) : value.cipherLength);
      const at = ascii.at;
      try {
        const length = text ? openInto(xk, value, colon, buffer, at) : openBytesInto(xk, value, buffer, at);
        if (length >= 0) ascii.commit(i, length);
        else opened[i] = utf8Text(buffer.subarray(at, at - 1 - length));
      } catch (failure) {
        opened[i] = { failure };
      }
    }
  } finally {
    ascii.flush();
  }
  return opened;
}

function randomIvs(count: number): Uint8Array {
  const ivs = new Uint8Array(count * IV_LENGTH);
  for (let at = 0; at < ivs.length; at += MAX_RANDOM_BYTES) {
    globalThis.crypto.getRandomValues(ivs.subarray(at, Math.min(ivs.length, at + MAX_RANDOM_BYTES)));
  }
  return ivs;
}

let work = new Uint8Array(1024);

/** The UTF-8 of the text and its PKCS#7 padding at work[0]; answers the length. */
function paddedPlain(plain: string): number {
  const room = plain.length * 3 + BLOCK;
  if (work.length < room) work = new Uint8Array(room);
  let length = plain.length;
  for (let i = 0; i < plain.length; i++) {
    const code = plain.charCodeAt(i);
    if (code >= 0x80) {
      length = encodeUtf8Into(plain, work);
      break;
    }
    work[i] = code;
  }
  const pad = BLOCK - (length % BLOCK);
  work.fill(pad, length, length + pad);
  return length + pad;
}

/** Encrypts each text under the key with a fresh random IV into "iv:cipher"; an empty text stays empty. */
export function sealValues(key: EncryptionKey, plains: readonly string[]): string[] {
  const xk = scheduleOf(key).encryption;
  const sealed = new Array<string>(plains.length).fill('');
  const ivs = randomIvs(plains.length);
  const out = new AsciiTexts(sealed);
  let longest = 0;
  try {
    for (let i = 0; i < plains.length; i++) {
      const plain = plains[i]!;
      if (!plain) continue;
      const n = paddedPlain(plain);
      longest = Math.max(longest, n);
      ivBlock.fill(0);
      ivBlock.set(ivs.subarray(i * IV_LENGTH, (i + 1) * IV_LENGTH));
      cbcEncrypt(xk, ivBlock, work, n);
      // 16 characters of IV, the colon, and the ciphertext's Base64.
      const buffer = out.reserve(17 + Math.ceil(n / 3) * 4);
      const at = out.at;
      let end = encodeBase64Into(ivBlock, 0, IV_LENGTH, buffer, at);
      buffer[end++] = COLON;
      end = encodeBase64Into(work, 0, n, buffer, end);
      out.commit(i, end - at);
    }
  } finally {
    // Each plain text became ciphertext in place, unless something failed between.
    work.fill(0, 0, longest);
    out.flush();
  }
  return sealed;
}

// Enough values for the engine to compile the cipher code in its optimising
// tiers, few enough to finish within a key derivation.
const WARM_UP_VALUES = 1000;
const WARM_UP_KEY = '00'.repeat(32);

/**
 * Runs a batch of throwaway values through both directions, so the engine
 * has the cipher code compiled before the first real batch. Meant to run
 * while a key is derived off the main thread.
 */
export function warmUp(): void {
  try {
    // Amounts, ASCII texts and a few others, as a portfolio's columns hold them.
    const samples = Array.from({ length: WARM_UP_VALUES }, (_, i) =>
      i % 2 ? String(1000 + i * 0.25) : i % 10 === 0 ? `Warm-up note ${i} – not ASCII` : `Warm-up value ${i}`,
    );
    openValues(WARM_UP_KEY, sealValues(WARM_UP_KEY, samples), () => false);
  } finally {
    const schedule = schedules.get(WARM_UP_KEY);
    if (schedule) wipe(schedule);
    schedules.delete(WARM_UP_KEY);
  }
}

/** Every buffer the cipher keeps between calls, key schedules included: for the test that none holds a key or plain text once wiped. */
export function keptBuffers(): Uint8Array[] {
  const kept: Uint8Array[] = [textBuffer, work, ivBlock];
  for (const { encryption, decryption } of schedules.values()) {
    kept.push(new Uint8Array(encryption.buffer), new Uint8Array(decryption.buffer));
  }
  return kept;
}
