// Base64, hexadecimal and UTF-8 conversions of the whole page. Base64 is the
// standard alphabet ("+" and "/") and is always written with "=" padding;
// its readers differ in what else they take, and each is named for it.

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const ALPHABET_CODES = Uint8Array.from(ALPHABET, (char) => char.charCodeAt(0));
const SEXTETS = new Int8Array(128).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) SEXTETS[ALPHABET.charCodeAt(i)] = i;
const PAD = 61; // "="

function sextet(text: string, at: number): number {
  const code = text.charCodeAt(at);
  return code < 128 ? SEXTETS[code]! : -1;
}

/** Whether text[start, end) is one or more Base64 characters followed by any number of "=". */
export function isBase64Run(text: string, start: number, end: number): boolean {
  let at = start;
  while (at < end && sextet(text, at) >= 0) at++;
  if (at === start) return false;
  while (at < end && text.charCodeAt(at) === PAD) at++;
  return at === end;
}

/**
 * Decodes text[start, end) into out at offset when it is padded Base64 and
 * nothing else (no blanks); answers the number of bytes, or -1 when the
 * range is anything else or out has no room for it. Allocates nothing.
 */
export function decodePaddedBase64Into(
  text: string,
  start: number,
  end: number,
  out: Uint8Array,
  offset: number,
): number {
  const length = end - start;
  if (length % 4 !== 0) return -1;
  const pad = length === 0 ? 0 : text.charCodeAt(end - 1) !== PAD ? 0 : text.charCodeAt(end - 2) === PAD ? 2 : 1;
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
    if (pad === 1) out[at] = ((b & 15) << 4) | (c >> 2);
  }
  return size;
}

const BLANKS = /[\t\n\f\r ]+/g;

/**
 * Padded Base64 only; ASCII blanks (tab, line feed, form feed, carriage
 * return, space) anywhere are skipped. Raises "Text is not valid Base64" on
 * anything else, unpadded text included.
 */
export function paddedBase64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const compact = text.replace(BLANKS, '');
  const bytes = new Uint8Array(Math.ceil(compact.length / 4) * 3);
  const size = decodePaddedBase64Into(compact, 0, compact.length, bytes, 0);
  if (size < 0) throw new Error('Text is not valid Base64');
  return bytes.subarray(0, size);
}

/**
 * Padded or unpadded Base64, ASCII blanks skipped: the rule of atob, whose
 * error it raises on anything else.
 */
export function optionallyPaddedBase64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Writes the padded Base64 of bytes[start, end) at out[at] as character codes; answers where it ends. */
export function encodeBase64Into(bytes: Uint8Array, start: number, end: number, out: Uint8Array, at: number): number {
  let o = at;
  let i = start;
  for (; i + 3 <= end; i += 3) {
    const triple = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out[o++] = ALPHABET_CODES[triple >>> 18]!;
    out[o++] = ALPHABET_CODES[(triple >>> 12) & 63]!;
    out[o++] = ALPHABET_CODES[(triple >>> 6) & 63]!;
    out[o++] = ALPHABET_CODES[triple & 63]!;
  }
  const rest = end - i;
  if (rest > 0) {
    const pair = (bytes[i]! << 8) | (rest === 2 ? bytes[i + 1]! : 0);
    out[o++] = ALPHABET_CODES[pair >>> 10]!;
    out[o++] = ALPHABET_CODES[(pair >>> 4) & 63]!;
    out[o++] = rest === 2 ? ALPHABET_CODES[(pair & 15) << 2]! : PAD;
    out[o++] = PAD;
  }
  return o;
}

// A multiple of 3, so the pieces of a long text join without padding.
const ENCODE_PIECE_BYTES = 3 * 21_845;
const encodePiece = new Uint8Array((ENCODE_PIECE_BYTES / 3) * 4);

export function bytesToBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += ENCODE_PIECE_BYTES) {
    const end = encodeBase64Into(bytes, start, Math.min(bytes.length, start + ENCODE_PIECE_BYTES), encodePiece, 0);
    parts.push(asciiText(encodePiece.subarray(0, end)));
  }
  return parts.join('');
}

// Windows-1252 as the platform names it; for ASCII it gives one character per byte.
const asciiDecoder = new TextDecoder('latin1');

/** The text of bytes that are all ASCII (below 0x80), one character each, made by one call. */
export function asciiText(bytes: Uint8Array): string {
  return asciiDecoder.decode(bytes);
}

const encoder = new TextEncoder();
// fatal: bytes that are not UTF-8 are an error, never replaced by U+FFFD.
// ignoreBOM: a leading byte order mark is part of the text, not dropped.
const exactDecoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

export function utf8Bytes(text: string): Uint8Array<ArrayBuffer> {
  return encoder.encode(text);
}

/** Writes the UTF-8 of the text at out[0]; answers the number of bytes (out has room for three per unit). */
export function encodeUtf8Into(text: string, out: Uint8Array): number {
  return encoder.encodeInto(text, out).written;
}

/** Exactly the text that the UTF-8 bytes hold (a leading U+FEFF included); raises a TypeError on bytes that are not UTF-8. */
export function utf8Text(bytes: Uint8Array): string {
  return exactDecoder.decode(bytes);
}

export function bytesToHex(bytes: Uint8Array): string {
  let hex = '';
  for (const byte of bytes) hex += byte.toString(16).padStart(2, '0');
  return hex;
}

/** Pairs of hexadecimal digits, either case; raises on anything else. */
export function hexToBytes(hex: string): Uint8Array<ArrayBuffer> {
  if (!/^(?:[0-9a-fA-F]{2})*$/.test(hex)) throw new Error('Text is not valid hexadecimal');
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return bytes;
}
