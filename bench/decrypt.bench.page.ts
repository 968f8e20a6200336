// Runs in a page (Chromium, or the real window) for decrypt.bench.mjs: the
// same stored values opened and made by each candidate way of ciphering
// column values, timed over a whole batch.

import { cbc } from '@noble/ciphers/aes.js';

import { decryptValues, deriveKey, encryptValues } from '../ui/services/crypto/fieldCipher';
import { bytesToBase64, hexToBytes, optionallyPaddedBase64ToBytes as base64ToBytes } from '../ui/shared/codec';

const decoder = new TextDecoder('utf-8', { fatal: true });

function ivBlock(text: string): Uint8Array<ArrayBuffer> {
  const block = new Uint8Array(16);
  block.set(base64ToBytes(text));
  return block;
}

function split(value: string): [string, string] {
  const colon = value.indexOf(':');
  return [value.slice(0, colon), value.slice(colon + 1)];
}

/** One WebCrypto call (and one Promise) per value: the way values were opened before. */
async function webCryptoEach(values: string[], key: CryptoKey): Promise<string[]> {
  return Promise.all(
    values.map(async (value) => {
      const [iv, cipher] = split(value);
      return decoder.decode(
        await crypto.subtle.decrypt({ name: 'AES-CBC', iv: ivBlock(iv) }, key, base64ToBytes(cipher)),
      );
    }),
  );
}

/**
 * Two WebCrypto calls for the whole batch: the ciphertexts joined as one CBC
 * stream, closed by one block of padding made by encrypting nothing after
 * the last block (so WebCrypto's own padding check passes), then each
 * value's first block corrected for its own IV and each padding removed here.
 */
async function webCryptoJoined(values: string[], key: CryptoKey): Promise<string[]> {
  const parts = values.map((value) => split(value).map(base64ToBytes) as [Uint8Array, Uint8Array]);
  const length = parts.reduce((sum, [, cipher]) => sum + cipher.length, 0);
  const joined = new Uint8Array(length + 16);
  let at = 0;
  for (const [, cipher] of parts) {
    joined.set(cipher, at);
    at += cipher.length;
  }
  const closing = await crypto.subtle.encrypt(
    { name: 'AES-CBC', iv: joined.slice(length - 16, length) },
    key,
    new Uint8Array(0),
  );
  joined.set(new Uint8Array(closing), length);
  const plain = new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-CBC', iv: new Uint8Array(16) }, key, joined));
  at = 0;
  return parts.map(([iv, cipher]) => {
    for (let i = 0; i < 16; i++) plain[at + i]! ^= (at === 0 ? 0 : joined[at - 16 + i]!) ^ (iv[i] ?? 0);
    const end = at + cipher.length;
    const text = decoder.decode(plain.subarray(at, end - plain[end - 1]!));
    at = end;
    return text;
  });
}

/** @noble/ciphers' own CBC per value (it expands the key on every call). */
function nobleEach(values: string[], key: Uint8Array): string[] {
  return values.map((value) => {
    const [iv, cipher] = split(value);
    return decoder.decode(cbc(key, ivBlock(iv)).decrypt(base64ToBytes(cipher)));
  });
}

function microsPerValue(started: number, count: number): number {
  return ((performance.now() - started) * 1000) / count;
}

const bench = {
  /** Microseconds per value of each way, over the same values; checks each against the expected texts. */
  async run(hexKey: string, values: string[], expected: string[]): Promise<Record<string, number>> {
    const key = hexToBytes(hexKey);
    const cryptoKey = await crypto.subtle.importKey('raw', key, 'AES-CBC', false, ['encrypt', 'decrypt']);
    const check = (name: string, texts: string[]) => {
      if (texts.length !== expected.length || texts.some((text, i) => text !== expected[i]))
        throw new Error(`${name} read wrong texts`);
    };
    const figures: Record<string, number> = {};
    const timed = async (name: string, work: () => string[] | Promise<string[]>) => {
      const started = performance.now();
      const texts = await work();
      figures[name] = microsPerValue(started, values.length);
      check(name, texts);
    };
    await timed('ours', () => decryptValues(values, hexKey));
    // The same cipher called with one value per batch, as a single read does.
    await timed('ours, value by value', () => values.map((value) => decryptValues([value], hexKey)[0]!));
    await timed('webcrypto-each', () => webCryptoEach(values, cryptoKey));
    await timed('webcrypto-joined', () => webCryptoJoined(values, cryptoKey));
    await timed('noble-cbc-each', () => nobleEach(values, key));
    const started = performance.now();
    const made = encryptValues(expected, hexKey);
    figures['ours-encrypt'] = microsPerValue(started, values.length);
    check('ours-encrypt', decryptValues(made, hexKey));
    const each = performance.now();
    const madeEach = expected.map((plain) => encryptValues([plain], hexKey)[0]!);
    figures['ours-encrypt, value by value'] = microsPerValue(each, values.length);
    check('ours-encrypt, value by value', decryptValues(madeEach, hexKey));
    return figures;
  },
  /** The key derivation that comes before every unlock's first batch (the cipher compiles meanwhile). */
  async unlock(): Promise<void> {
    await deriveKey('1357', 'AAECAwQFBgcICQoLDA0ODw==');
  },
  base64: bytesToBase64,
};

declare global {
  interface Window {
    decryptBench: typeof bench;
  }
}
window.decryptBench = bench;
