import { createDecipheriv } from 'node:crypto';
import { describe, expect, it } from 'vitest';

import { decryptValue, deriveKey, encryptValue, isEncryptedValue } from './fieldCipher';

const VECTOR_SALT = 'AAECAwQFBgcICQoLDA0ODw==';
const VECTOR_KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const OTHER_KEY = 'ff'.repeat(32);

describe('deriveKey', () => {
  it('matches the published vector', async () => {
    expect(await deriveKey('1357', VECTOR_SALT)).toBe(VECTOR_KEY);
  });

  it('gives another key for another salt', async () => {
    const key = await deriveKey('1357', 'AQECAwQFBgcICQoLDA0ODw==');
    expect(key).toMatch(/^[0-9a-f]{64}$/);
    expect(key).not.toBe(VECTOR_KEY);
  });

  it.each([
    ['', VECTOR_SALT, 'PIN must be at least 4 characters'],
    ['135', VECTOR_SALT, 'PIN must be at least 4 characters'],
    ['1357', '', 'Salt is required for key derivation'],
  ])('refuses pin %j with salt %j', async (pin, salt, message) => {
    await expect(deriveKey(pin, salt)).rejects.toThrow(message);
  });
});

describe('decryptValue', () => {
  it.each([
    ['AQIDBAUGBwgJCgsM:LNVnXuswMOve6A76+Nu8Ug==', 'abc'],
    ['AQIDBAUGBwgJCgsM:exAufvowfKaqv5gI5fweCA==', '1250.5'],
    ['no colon here', 'no colon here'],
    ['', ''],
  ])('reads %j as %j', async (stored, plain) => {
    expect(await decryptValue(stored, VECTOR_KEY)).toBe(plain);
  });

  it.each([
    ['a value under another key', 'AQIDBAUGBwgJCgsM:LNVnXuswMOve6A76+Nu8Ug==', OTHER_KEY],
    ['ciphertext that is not whole blocks', 'AQIDBAUGBwgJCgsM:LNVnXuswMOve6A76', VECTOR_KEY],
    ['text that is not Base64', 'not*base64!:also not', VECTOR_KEY],
  ])('raises on %s', async (_case, stored, key) => {
    await expect(decryptValue(stored, key)).rejects.toThrow();
  });
});

describe('encryptValue', () => {
  it('leaves the empty text empty', async () => {
    expect(await encryptValue('', VECTOR_KEY)).toBe('');
  });

  it('writes 16 IV characters, a colon and the ciphertext, fresh IV each time', async () => {
    const first = await encryptValue('abc', VECTOR_KEY);
    const second = await encryptValue('abc', VECTOR_KEY);
    expect(first).toMatch(/^[A-Za-z0-9+/]{16}:[A-Za-z0-9+/]{22}==$/);
    expect(first).not.toBe(second);
    expect(await decryptValue(first, VECTOR_KEY)).toBe('abc');
  });

  it('is read by a standard AES-256-CBC with the IV completed by four zero bytes', async () => {
    const plain = 'Ferienhaus am See – 🏡 (Anteil 50 %)';
    const [iv = '', cipher = ''] = (await encryptValue(plain, VECTOR_KEY)).split(':');
    const ivBlock = Buffer.concat([Buffer.from(iv, 'base64'), Buffer.alloc(4)]);
    const decipher = createDecipheriv('aes-256-cbc', Buffer.from(VECTOR_KEY, 'hex'), ivBlock);
    const text = Buffer.concat([decipher.update(Buffer.from(cipher, 'base64')), decipher.final()]).toString('utf8');
    expect(text).toBe(plain);
  });
});

describe('isEncryptedValue', () => {
  const iv16 = 'A'.repeat(16);
  const body20 = 'B'.repeat(20);
  it.each([
    [1250.5, false],
    [null, false],
    ['', false],
    ['plain note', false],
    [`${iv16}:${body20}`, true],
    [`${iv16}:${'B'.repeat(18)}==`, true],
    [`${'A'.repeat(15)}:${body20}`, false],
    [`${iv16}:${'B'.repeat(19)}`, false],
    [`${iv16}:${body20}:${body20}`, false],
    [`${iv16}:${'B'.repeat(10)}=${'B'.repeat(10)}`, false],
    [`${iv16}:${'B'.repeat(19)}-`, false],
    ['=================:====================', false],
  ])('%j -> %j', (value, expected) => {
    expect(isEncryptedValue(value)).toBe(expected);
  });

  it('recognises every output of encryptValue', async () => {
    for (const plain of ['x', '0', 'a longer text with: a colon']) {
      expect(isEncryptedValue(await encryptValue(plain, VECTOR_KEY))).toBe(true);
    }
  });
});
