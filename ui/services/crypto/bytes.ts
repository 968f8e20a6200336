// Byte/text conversions used by the cipher. Base64 here is the standard
// alphabet with "=" padding, as stored in the database. The table-driven
// forms run per column value, thousands of times per read, where atob/btoa
// and TextEncoder/TextDecoder cost more in call overhead than in work.

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const SEXTETS = new Int8Array(128).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) SEXTETS[ALPHABET.charCodeAt(i)] = i;

function sextet(text: string, at: number): number {
  const code = text.charCodeAt(at);
  return code < 128 ? SEXTETS[code]! : -1;
}

/** Whether text[start, end) is one or more Base64 characters followed by any number of "=". */
export function isBase64Run(text: string, start: number, end: number): boolean {
  let at = start;
  while (at < end && sextet(text, at) >= 0) at++;
  if (at === start) return false;
  while (at < end && text.charCodeAt(at) === 61) at++;
  return at === end;
}

/**
 * Decodes text[start, end) as canonical padded Base64 into out at offset and
 * returns the number of bytes, or -1 when the range is anything else (or out
 * is too short). Nothing is allocated, so a value's parts decode in place.
 */
function decodeBase64Into(text: string, start: number, end: number, out: Uint8Array, offset: number): number {
  const length = end - start;
  if (length % 4 !== 0) return -1;
  const pad = length === 0 ? 0 : text.charCodeAt(end - 1) !== 61 ? 0 : text.charCodeAt(end - 2) === 61 ? 2 : 1;
  const size = (length / 4) * 3 - pad;
  if (offset + size > out.length) return -1;
  let at = offset;
  const whole = pad === 0 ? end : end - 4;
  for (let i = start; i < whole; i += 4) {
    const a = sextet(text, i);
    const b = sextet(text, i + 1);
    const c = sextet(text, i + 2);
    const d = sextet(text, i + 3);
    if ((a | b | c | d) < 0) return -1;
    out[at++] = (a << 2) | (b >> 4);
    out[at++] = ((b & 15) << 4) | (c >> 2);
    out[at++] = ((c & 3) << 6) | d;
  }
  if (pad > 0) {
    const a = sextet(text, end - 4);
    const b = sextet(text, end - 3);
    const c = pad === 2 ? 0 : sextet(text, end - 2);
    if ((a | b | c) < 0) return -1;
    out[at++] = (a << 2) | (b >> 4);
    if (pad === 1) out[at++] = ((b & 15) << 4) | (c >> 2);
  }
  return size;
}

/** Bytes of canonical padded Base64, or null when the text is anything else. */
function decodeCanonical(text: string): Uint8Array<ArrayBuffer> | null {
  const bytes = new Uint8Array(Math.ceil(text.length / 4) * 3);
  const size = decodeBase64Into(text, 0, text.length, bytes, 0);
  return size < 0 ? null : bytes.subarray(0, size);
}

/** Decodes as atob does (unpadded and spaced forms included); raises on text that is not Base64. */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const fast = decodeCanonical(text);
  if (fast) return fast;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const ALPHABET_CODES = Uint8Array.from(ALPHABET, (char) => char.charCodeAt(0));
const PAD = 61; // "="
let base64Scratch = new Uint8Array(1024);

export function bytesToBase64(bytes: Uint8Array): string {
  const size = Math.ceil(bytes.length / 3) * 4;
  // Long inputs (package files, not column values) go through btoa in chunks.
  if (size > 0x8000) return btoaOf(bytes);
  if (base64Scratch.length < size) base64Scratch = new Uint8Array(size);
  const out = base64Scratch;
  let o = 0;
  let at = 0;
  for (; at + 3 <= bytes.length; at += 3) {
    const triple = (bytes[at]! << 16) | (bytes[at + 1]! << 8) | bytes[at + 2]!;
    out[o++] = ALPHABET_CODES[triple >>> 18]!;
    out[o++] = ALPHABET_CODES[(triple >>> 12) & 63]!;
    out[o++] = ALPHABET_CODES[(triple >>> 6) & 63]!;
    out[o++] = ALPHABET_CODES[triple & 63]!;
  }
  const rest = bytes.length - at;
  if (rest > 0) {
    const pair = (bytes[at]! << 8) | (rest === 2 ? bytes[at + 1]! : 0);
    out[o++] = ALPHABET_CODES[pair >>> 10]!;
    out[o++] = ALPHABET_CODES[(pair >>> 4) & 63]!;
    out[o++] = rest === 2 ? ALPHABET_CODES[(pair & 15) << 2]! : PAD;
    out[o++] = PAD;
  }
  return String.fromCharCode.apply(null, out.subarray(0, o) as unknown as number[]);
}

function btoaOf(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

const encoder = new TextEncoder();
const strictDecoder = new TextDecoder('utf-8', { fatal: true });

/** UTF-8 bytes of the text; plain ASCII without a call into the encoder. */
export function utf8Bytes(text: string): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code >= 0x80) return encoder.encode(text);
    bytes[i] = code;
  }
  return bytes;
}

// Texts up to this many bytes are made with one fromCharCode call.
const SHORT_TEXT = 1024;

/** The text of UTF-8 bytes; raises on bytes that are not valid UTF-8. */
export function utf8Text(bytes: Uint8Array): string {
  if (bytes.length > SHORT_TEXT) return strictDecoder.decode(bytes);
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i]! >= 0x80) return strictDecoder.decode(bytes);
  }
  return String.fromCharCode.apply(null, bytes as unknown as number[]);
}

export function bytesToHex(bytes: Uint8Array): string {
  let hex = '';
  for (const byte of bytes) hex += byte.toString(16).padStart(2, '0');
  return hex;
}

export function hexToBytes(hex: string): Uint8Array<ArrayBuffer> {
  if (!/^(?:[0-9a-fA-F]{2})*$/.test(hex)) throw new Error('Encryption key is not hexadecimal text');
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return bytes;
}
