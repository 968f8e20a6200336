// AES-256-CBC with PKCS#7 padding over stored column values, run by a small
// WebAssembly module (aesCbc.wat) that holds the expanded keys and opens or
// makes a whole batch of values per call, Base64 and UTF-8 checks included.
// An unlock opens thousands of short values before the page's JIT has
// compiled anything; per value in JavaScript that cost over ten times the
// native work. Here the module's tables and key slots are filled, each
// batch is laid out in its memory, and the strings are made from it: one
// encodeInto for the batch in, one decode for it out.

import moduleBase64 from './aesCbc.wat';
import { optionallyPaddedBase64ToBytes, utf8Text } from '../../shared/codec';
import { ENCRYPTION_CONFIG } from './config';

// The module's fixed layout, as aesCbc.wat describes it.
const ENCRYPTION_TABLES = 0;
const DECRYPTION_TABLES = 4096;
const SBOX = 8192;
const INVERSE_SBOX = 8448;
const SEXTETS = 8704;
const ALPHABET = 8960;
const IV_BLOCK = 9024;
const WIDE_LENGTH = 9040;
const KEY_SLOTS = 9216;
const SLOT_SIZE = 512;
const BATCH = 16384;

export const KEY_SLOT_COUNT = 4;
// One more slot, for the warm-up's throwaway key.
const WARM_UP_SLOT = KEY_SLOT_COUNT;
const BLOCK = 16;
const PAGE_SIZE = 65_536;
// A batch is cut into pieces of about this much input, so the memory stays small.
const PIECE_BYTES = 1 << 20;
// getRandomValues fills at most 65,536 bytes per call.
const MAX_RANDOM_BYTES = 65_536;
const IV_LENGTH = ENCRYPTION_CONFIG.ivLength;
// Room after a batch, so the module's word reads at its last bytes stay in bounds.
const SLACK = 64;

// Enough blocks for the engine to move the cipher code to its optimising
// tiers, little enough to finish within a key derivation.
const WARM_UP_VALUES = 1000;

// Outcomes of openBatch per value.
const OPENED_ASCII = 0;
const AS_STORED = 1;
const OPENED_WIDE = 3;

interface CipherModule {
  memory: WebAssembly.Memory;
  cbcDecrypt(slot: number, iv: number, at: number, length: number): number;
  openBatch(slot: number, count: number, records: number, input: number, output: number, wide: number, onlyEncrypted: number): number;
  sealBatch(slot: number, count: number, records: number, ivs: number, input: number, scratch: number, output: number): number;
}

const encoder = new TextEncoder();
// The module has checked every plain text, and a batch's texts follow each
// other, so a byte order mark is not the start of the batch's text.
const wideDecoder = new TextDecoder('utf-8', { ignoreBOM: true });
// For ASCII only, where it gives the same text as one byte per character.
const asciiDecoder = new TextDecoder('latin1');

let cipher: CipherModule | null = null;
let bytes = new Uint8Array(0);
let words = new Int32Array(0);

function xtime(x: number): number {
  return ((x << 1) ^ (x & 0x80 ? 0x1b : 0)) & 0xff;
}

/** The S-boxes and the round tables: the four tables of a direction are rotations of its first. */
function fillTables(): void {
  const exp = new Uint8Array(256);
  const log = new Uint8Array(256);
  for (let i = 0, x = 1; i < 255; i++, x ^= xtime(x)) {
    exp[i] = x;
    log[x] = i;
  }
  const times = (a: number, b: number) => (a === 0 || b === 0 ? 0 : exp[(log[a]! + log[b]!) % 255]!);
  const rotl8 = (x: number, n: number) => ((x << n) | (x >> (8 - n))) & 0xff;
  for (let a = 0; a < 256; a++) {
    const inverse = a === 0 ? 0 : exp[(255 - log[a]!) % 255]!;
    const s = inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63;
    bytes[SBOX + a] = s;
    bytes[INVERSE_SBOX + s] = a;
  }
  for (let a = 0; a < 256; a++) {
    const s = bytes[SBOX + a]!;
    const t = bytes[INVERSE_SBOX + a]!;
    const forward = times(2, s) | (s << 8) | (s << 16) | (times(3, s) << 24);
    const backward = times(14, t) | (times(9, t) << 8) | (times(13, t) << 16) | (times(11, t) << 24);
    for (let table = 0; table < 4; table++) {
      const turn = 8 * table;
      words[(ENCRYPTION_TABLES >> 2) + 256 * table + a] = turn === 0 ? forward : (forward << turn) | (forward >>> (32 - turn));
      words[(DECRYPTION_TABLES >> 2) + 256 * table + a] = turn === 0 ? backward : (backward << turn) | (backward >>> (32 - turn));
    }
  }
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  bytes.fill(0xff, SEXTETS, SEXTETS + 256);
  for (let i = 0; i < 64; i++) {
    bytes[SEXTETS + alphabet.charCodeAt(i)] = i;
    bytes[ALPHABET + i] = alphabet.charCodeAt(i);
  }
}

function refreshViews(memory: WebAssembly.Memory): void {
  bytes = new Uint8Array(memory.buffer);
  words = new Int32Array(memory.buffer);
}

// Compiled on first use, synchronously: the module is a few kilobytes, and
// the values are wanted by synchronous code.
function cipherModule(): CipherModule {
  if (!cipher) {
    const instance = new WebAssembly.Instance(new WebAssembly.Module(optionallyPaddedBase64ToBytes(moduleBase64)));
    cipher = instance.exports as unknown as CipherModule;
    refreshViews(cipher.memory);
    fillTables();
  }
  return cipher;
}

/** The module with at least `end` bytes of memory. */
function moduleWith(end: number): CipherModule {
  const found = cipherModule();
  const size = found.memory.buffer.byteLength;
  if (end > size) found.memory.grow(Math.ceil((end - size) / PAGE_SIZE));
  if (bytes.buffer !== found.memory.buffer) refreshViews(found.memory);
  return found;
}

/** Expands a 32-byte key into a slot: the forward schedule, then the inverse one (equivalent inverse cipher). */
export function loadKey(slot: number, key: Uint8Array): void {
  cipherModule();
  const at = KEY_SLOTS + slot * SLOT_SIZE;
  const forward = bytes.subarray(at, at + 240);
  forward.set(key);
  for (let i = 32, rcon = 1; i < 240; i += 4) {
    let a = forward[i - 4]!;
    let b = forward[i - 3]!;
    let c = forward[i - 2]!;
    let d = forward[i - 1]!;
    if (i % 32 === 0) {
      const first = a;
      a = bytes[SBOX + b]! ^ rcon;
      b = bytes[SBOX + c]!;
      c = bytes[SBOX + d]!;
      d = bytes[SBOX + first]!;
      rcon = xtime(rcon);
    } else if (i % 32 === 16) {
      a = bytes[SBOX + a]!;
      b = bytes[SBOX + b]!;
      c = bytes[SBOX + c]!;
      d = bytes[SBOX + d]!;
    }
    forward[i] = forward[i - 32]! ^ a;
    forward[i + 1] = forward[i - 31]! ^ b;
    forward[i + 2] = forward[i - 30]! ^ c;
    forward[i + 3] = forward[i - 29]! ^ d;
  }
  // Rounds in reverse order; every round key but the outer two goes through
  // InvMixColumns, which the decryption tables give for S-box outputs.
  const inverse = words.subarray((at + 256) >> 2, (at + 496) >> 2);
  const forwardWords = words.subarray(at >> 2, (at + 240) >> 2);
  const td = DECRYPTION_TABLES >> 2;
  for (let round = 0; round <= 14; round++) {
    for (let column = 0; column < 4; column++) {
      const word = forwardWords[(14 - round) * 4 + column]!;
      inverse[round * 4 + column] =
        round === 0 || round === 14
          ? word
          : words[td + bytes[SBOX + (word & 0xff)]!]! ^
            words[td + 256 + bytes[SBOX + ((word >>> 8) & 0xff)]!]! ^
            words[td + 512 + bytes[SBOX + ((word >>> 16) & 0xff)]!]! ^
            words[td + 768 + bytes[SBOX + (word >>> 24)]!]!;
    }
  }
}

/**
 * Compiles the module and runs a batch of throwaway values through it, so
 * the engine's compilers have the cipher code ready before the first real
 * batch. Meant to run while the key is derived off the main thread.
 */
export function warmUp(): void {
  loadKey(WARM_UP_SLOT, new Uint8Array(32));
  try {
    const samples = Array.from({ length: WARM_UP_VALUES }, (_, i) => `Warm-up value ${i} – ${i * 0.25}`);
    openValues(WARM_UP_SLOT, sealValues(WARM_UP_SLOT, samples), false);
  } finally {
    wipeKey(WARM_UP_SLOT);
  }
}

/** Zeroes a key slot, and the IV block beside it. */
export function wipeKey(slot: number): void {
  if (!cipher) return;
  const at = KEY_SLOTS + slot * SLOT_SIZE;
  bytes.fill(0, at, at + SLOT_SIZE);
  bytes.fill(0, IV_BLOCK, IV_BLOCK + BLOCK);
}

/**
 * Calls piece(start, end, room, longest) for consecutive runs of texts with
 * room for at most about PIECE_BYTES of UTF-8 (three bytes per unit and a
 * separator); longest is the run's longest text in units.
 */
function inPieces(texts: readonly string[], piece: (start: number, end: number, room: number, longest: number) => void): void {
  for (let start = 0; start < texts.length; ) {
    let end = start;
    let room = 0;
    let longest = 0;
    do {
      const units = texts[end]!.length;
      room += units * 3 + 1;
      longest = Math.max(longest, units);
      end++;
    } while (end < texts.length && room + texts[end]!.length * 3 + 1 <= PIECE_BYTES);
    piece(start, end, room, longest);
    start = end;
  }
}

/** Writes the texts' UTF-16 lengths as records, and their UTF-8 joined by newlines at input; answers its length. */
function layOut(texts: readonly string[], start: number, end: number, records: number, input: number, room: number): number {
  for (let i = start, at = records >> 2; i < end; i++, at += 2) words[at] = texts[i]!.length;
  const run = start === 0 && end === texts.length ? texts : texts.slice(start, end);
  return encoder.encodeInto(run.join('\n'), bytes.subarray(input, input + room)).written;
}

/**
 * Opens stored values under a loaded key. For each: its plain text, null
 * when it is left as stored (no colon; with onlyEncrypted, anything
 * isEncryptedValue refuses), or undefined when the caller must
 * decide (unpadded or spaced Base64, an oversized IV, a wrong key, text that
 * is not UTF-8): those raise or open in the caller's slower path.
 */
export function openValues(slot: number, texts: readonly string[], onlyEncrypted: boolean): (string | null | undefined)[] {
  // Filled, so that map() visits the values left to the caller too.
  const opened = new Array<string | null | undefined>(texts.length).fill(undefined);
  inPieces(texts, (start, end, room) => {
    const count = end - start;
    const records = BATCH;
    const input = records + count * 8;
    const output = input + room;
    const found = moduleWith(output + 2 * room + SLACK);
    const length = layOut(texts, start, end, records, input, room);
    const wide = output + length;
    try {
      const asciiLength = found.openBatch(slot, count, records, input, output, wide, onlyEncrypted ? 1 : 0);
      const ascii = asciiLength === 0 ? '' : asciiDecoder.decode(bytes.subarray(output, output + asciiLength));
      const wideLength = words[WIDE_LENGTH >> 2]!;
      const other = wideLength === 0 ? '' : wideDecoder.decode(bytes.subarray(wide, wide + wideLength));
      for (let i = 0, at = records >> 2, fromAscii = 0, fromOther = 0; i < count; i++, at += 2) {
        const outcome = words[at];
        if (outcome === OPENED_ASCII) {
          const to = words[at + 1]!;
          opened[start + i] = ascii.slice(fromAscii, to);
          fromAscii = to;
        } else if (outcome === OPENED_WIDE) {
          const to = words[at + 1]!;
          opened[start + i] = other.slice(fromOther, to);
          fromOther = to;
        } else if (outcome === AS_STORED) {
          opened[start + i] = null;
        }
      }
    } finally {
      // The input, and the plain texts: a value's bytes decode to fewer
      // bytes, at no further place than its own.
      bytes.fill(0, input, input + length);
      bytes.fill(0, output, wide + length);
    }
  });
  return opened;
}

/** Encrypts each text under a loaded key with a fresh random IV into "iv:cipher"; an empty text stays empty. */
export function sealValues(slot: number, plains: readonly string[]): string[] {
  const sealed = new Array<string>(plains.length);
  inPieces(plains, (start, end, room, longest) => {
    const count = end - start;
    const records = BATCH;
    const ivs = records + count * 8;
    const input = ivs + count * IV_LENGTH;
    const scratch = input + room;
    const output = scratch + longest * 3 + 2 * BLOCK;
    // A value's text: 16 IV characters, a colon, the Base64 of at most 3 bytes per unit and a block.
    const found = moduleWith(output + Math.ceil((4 * room) / 3) + count * 48 + SLACK);
    layOut(plains, start, end, records, input, room);
    for (let at = ivs; at < input; at += MAX_RANDOM_BYTES) {
      globalThis.crypto.getRandomValues(bytes.subarray(at, Math.min(input, at + MAX_RANDOM_BYTES)));
    }
    try {
      const written = found.sealBatch(slot, count, records, ivs, input, scratch, output);
      const text = asciiDecoder.decode(bytes.subarray(output, output + written));
      for (let i = 0, at = (records >> 2) + 1, from = 0; i < count; i++, at += 2) {
        const to = words[at]!;
        sealed[start + i] = text.slice(from, to);
        from = to;
      }
    } finally {
      // The plain texts; what is written at output is public.
      bytes.fill(0, input, output);
    }
  });
  return sealed;
}

/**
 * Decrypts one value's bytes under a loaded key (iv at most a block, the
 * rest of the IV block zeros). Raises, as WebCrypto does, on a ciphertext
 * that is not whole blocks or whose padding is not valid (the usual sign of
 * a wrong key), and on plain bytes that are not UTF-8.
 */
export function decryptBytes(slot: number, iv: Uint8Array, data: Uint8Array): string {
  if (data.length === 0 || data.length % BLOCK !== 0) throw new Error('Ciphertext is not a whole number of blocks');
  const found = moduleWith(BATCH + data.length + SLACK);
  bytes.fill(0, IV_BLOCK, IV_BLOCK + BLOCK);
  bytes.set(iv, IV_BLOCK);
  bytes.set(data, BATCH);
  try {
    const length = found.cbcDecrypt(slot, IV_BLOCK, BATCH, data.length);
    if (length < 0) throw new Error('Decrypted value has invalid padding');
    return utf8Text(bytes.subarray(BATCH, BATCH + length));
  } finally {
    bytes.fill(0, BATCH, BATCH + data.length);
  }
}

/** The module's memory as it stands, for the test that it holds no key or plain text. */
export function moduleMemory(): Uint8Array {
  cipherModule();
  return bytes;
}
