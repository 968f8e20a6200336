// The field cipher as the page ran it before the WebAssembly module, kept as
// a comparison way for decrypt.bench.mjs: per value in JavaScript, over
// @noble/ciphers' block functions and cached key schedules, with in-place
// Base64 and UTF-8 helpers. Canonical stored values only.

import { unsafe } from '@noble/ciphers/aes.js';

import { bytesToBase64, hexToBytes, utf8Text } from '../ui/shared/codec';

const BLOCK = 16;
type BlockFunction = (xk: Int32Array, s0: number, s1: number, s2: number, s3: number) => { s0: number; s1: number; s2: number; s3: number };
const encryptBlock = unsafe.encrypt as unknown as BlockFunction;
const decryptBlock = unsafe.decrypt as unknown as BlockFunction;
// Signed views of the round keys, as the page used them.
const signed = (words: Uint32Array) => new Int32Array(words.buffer, words.byteOffset, words.length);

function word(bytes: Uint8Array, at: number): number {
  return bytes[at]! | (bytes[at + 1]! << 8) | (bytes[at + 2]! << 16) | (bytes[at + 3]! << 24);
}

function putWord(bytes: Uint8Array, at: number, value: number): void {
  bytes[at] = value;
  bytes[at + 1] = value >>> 8;
  bytes[at + 2] = value >>> 16;
  bytes[at + 3] = value >>> 24;
}

const SEXTETS = new Int8Array(128).fill(-1);
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
for (let i = 0; i < 64; i++) SEXTETS[ALPHABET.charCodeAt(i)] = i;
const sextet = (text: string, at: number) => SEXTETS[text.charCodeAt(at)]!;

function decodeInto(text: string, start: number, end: number, out: Uint8Array): number {
  const pad = text.charCodeAt(end - 1) !== 61 ? 0 : text.charCodeAt(end - 2) === 61 ? 2 : 1;
  let at = 0;
  for (let i = start; i < end; i += 4) {
    const a = sextet(text, i);
    const b = sextet(text, i + 1);
    const c = i + 4 === end && pad === 2 ? 0 : sextet(text, i + 2);
    const d = i + 4 === end && pad > 0 ? 0 : sextet(text, i + 3);
    out[at++] = (a << 2) | (b >> 4);
    out[at++] = ((b & 15) << 4) | (c >> 2);
    out[at++] = ((c & 3) << 6) | d;
  }
  return at - pad;
}

const encoder = new TextEncoder();
const iv = new Uint8Array(BLOCK);
let scratch = new Uint8Array(1024);

export function jsBlockCipher(hexKey: string) {
  const key = hexToBytes(hexKey);
  const forward = signed(unsafe.expandKeyLE(key));
  const inverse = signed(unsafe.expandKeyDecLE(key));
  return {
    decrypt(text: string): string {
      const colon = text.indexOf(':');
      iv.fill(0);
      decodeInto(text, 0, colon, iv);
      if (scratch.length < text.length) scratch = new Uint8Array(text.length);
      const length = decodeInto(text, colon + 1, text.length, scratch);
      let p0 = word(iv, 0), p1 = word(iv, 4), p2 = word(iv, 8), p3 = word(iv, 12);
      for (let at = 0; at < length; at += BLOCK) {
        const c0 = word(scratch, at), c1 = word(scratch, at + 4), c2 = word(scratch, at + 8), c3 = word(scratch, at + 12);
        const s = decryptBlock(inverse, c0, c1, c2, c3);
        putWord(scratch, at, s.s0 ^ p0);
        putWord(scratch, at + 4, s.s1 ^ p1);
        putWord(scratch, at + 8, s.s2 ^ p2);
        putWord(scratch, at + 12, s.s3 ^ p3);
        p0 = c0; p1 = c1; p2 = c2; p3 = c3;
      }
      const padding = scratch[length - 1]!;
      let bad = padding === 0 || padding > BLOCK ? 1 : 0;
      for (let i = 1; i <= padding && bad === 0; i++) bad |= scratch[length - i]! ^ padding;
      if (bad !== 0) throw new Error('Decrypted value has invalid padding');
      const opened = utf8Text(scratch.subarray(0, length - padding));
      scratch.fill(0, 0, length);
      return opened;
    },
    encrypt(plain: string, ivBytes: Uint8Array): string {
      if (scratch.length < plain.length * 3 + BLOCK) scratch = new Uint8Array(plain.length * 3 + BLOCK);
      let length = plain.length;
      for (let i = 0; i < plain.length; i++) {
        const code = plain.charCodeAt(i);
        if (code >= 0x80) {
          length = encoder.encodeInto(plain, scratch).written;
          break;
        }
        scratch[i] = code;
      }
      const padding = BLOCK - (length % BLOCK);
      const total = length + padding;
      scratch.fill(padding, length, total);
      iv.fill(0);
      iv.set(ivBytes);
      let c0 = word(iv, 0), c1 = word(iv, 4), c2 = word(iv, 8), c3 = word(iv, 12);
      for (let at = 0; at < total; at += BLOCK) {
        const s = encryptBlock(forward, c0 ^ word(scratch, at), c1 ^ word(scratch, at + 4), c2 ^ word(scratch, at + 8), c3 ^ word(scratch, at + 12));
        c0 = s.s0; c1 = s.s1; c2 = s.s2; c3 = s.s3;
        putWord(scratch, at, c0);
        putWord(scratch, at + 4, c1);
        putWord(scratch, at + 8, c2);
        putWord(scratch, at + 12, c3);
      }
      const sealed = `${bytesToBase64(ivBytes)}:${bytesToBase64(scratch.subarray(0, total))}`;
      scratch.fill(0, 0, total);
      return sealed;
    },
  };
}
