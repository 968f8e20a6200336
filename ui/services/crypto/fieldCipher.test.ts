import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import { describe, expect, it } from 'vitest';

import { forgetImportedKeys, keptBuffers } from './batchCipher';
import {
  decryptEncryptedValues,
  decryptValue,
  decryptValues,
  deriveKey,
  encryptValue,
  encryptValues,
  isEncryptedValue,
} from './fieldCipher';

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
    ['AQIDBAUGBwgJCgsM:LNVnXuswMOve6A76+Nu8Ug', 'abc'],
    ['AQIDBAUGBwgJCgsM:exAufvowfKaqv5gI5fweCA==:ignored', '1250.5'],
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
  const shapes: [unknown, boolean][] = [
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
    [`${iv16}:${body20}\u00e9`, false],
  ];
  it.each(shapes)('%j -> %j', (value, expected) => {
    expect(isEncryptedValue(value)).toBe(expected);
  });

  it('is the rule by which a batch of record values is opened or left as stored', () => {
    const read = decryptEncryptedValues(
      shapes.map(([value]) => value),
      VECTOR_KEY,
    );
    expect(read.map((opened) => opened !== undefined)).toEqual(shapes.map(([, expected]) => expected));
  });

  it('recognises every output of encryptValue', async () => {
    for (const plain of ['x', '0', 'a longer text with: a colon']) {
      expect(isEncryptedValue(await encryptValue(plain, VECTOR_KEY))).toBe(true);
    }
  });
});

describe("the stored format against node's own AES-256-CBC", () => {
  const keyBytes = Buffer.from(VECTOR_KEY, 'hex');
  const nodeEncrypt = (plain: string | Buffer, key = keyBytes, iv = randomBytes(12)) => {
    const cipher = createCipheriv('aes-256-cbc', key, Buffer.concat([iv, Buffer.alloc(16 - iv.length)]));
    const bytes = typeof plain === 'string' ? Buffer.from(plain, 'utf8') : plain;
    return `${iv.toString('base64')}:${Buffer.concat([cipher.update(bytes), cipher.final()]).toString('base64')}`;
  };
  const nodeDecrypt = (stored: string) => {
    const [iv = '', cipher = ''] = stored.split(':');
    const decipher = createDecipheriv(
      'aes-256-cbc',
      keyBytes,
      Buffer.concat([Buffer.from(iv, 'base64'), Buffer.alloc(4)]),
    );
    return Buffer.concat([decipher.update(Buffer.from(cipher, 'base64')), decipher.final()]).toString('utf8');
  };
  // Every padding length, block edges, texts not ASCII, and texts longer
  // than the cipher's working buffers.
  const plains = [
    ...Array.from({ length: 100 }, (_, n) => 'x'.repeat(n + 1)),
    // Two-, three- and four-byte characters across block edges.
    ...[14, 15, 16, 31].map((n) => `${'x'.repeat(n)}ß€🏡`),
    '€'.repeat(16),
    '0',
    '-1e-7',
    'Ferienhaus am See – 🏡 (Anteil 50 %)',
    'ß'.repeat(8),
    '🏡'.repeat(4),
    'long note '.repeat(400),
    'långe Notiz '.repeat(300),
  ];

  it('opens every value node writes, one by one and as a batch', async () => {
    const stored = plains.map((plain) => nodeEncrypt(plain));
    expect(decryptValues(stored, VECTOR_KEY)).toEqual(plains);
    for (const [i, value] of stored.entries()) expect(await decryptValue(value, VECTOR_KEY)).toBe(plains[i]);
  });

  it('writes values node opens, one by one and as a batch, each with its own IV', async () => {
    const batch = encryptValues(plains, VECTOR_KEY);
    const single = await Promise.all(plains.map((plain) => encryptValue(plain, VECTOR_KEY)));
    for (const stored of [...batch, ...single]) expect(stored).toMatch(/^[A-Za-z0-9+/]{16}:[A-Za-z0-9+/]+={0,2}$/);
    expect([...batch.map(nodeDecrypt)]).toEqual(plains);
    expect([...single.map(nodeDecrypt)]).toEqual(plains);
    expect(new Set(batch.map((stored) => stored.slice(0, 16))).size).toBe(batch.length);
  });

  it('keeps every value of a batch far larger than its text buffer in place, failures and wide texts among them', () => {
    // 3,000 values of about 40 bytes fill the cipher's 64 KiB text buffer
    // twice over, and one value alone is larger than it.
    const plains = Array.from({ length: 3000 }, (_, i) =>
      i % 7 === 0 ? `Grundstück ${i} – 🏡` : `Holding ${i} in the brokerage account`,
    );
    plains[1500] = 'x'.repeat(100_000);
    // Every 300th value cut inside a block, so it fails.
    const stored = plains.map((plain, i) => (i % 300 === 1 ? nodeEncrypt(plain).slice(0, -8) : nodeEncrypt(plain)));
    const opened = decryptEncryptedValues(stored, VECTOR_KEY);
    opened.forEach((value, i) => {
      if (i % 300 === 1) expect(value).toEqual({ failure: new Error('Ciphertext is not a whole number of blocks') });
      else expect(value).toBe(plains[i]);
    });
    expect(encryptValues(plains, VECTOR_KEY).map(nodeDecrypt)).toEqual(plains);
  });

  it('keeps the empty text empty in a batch and raises on the first value that does not decrypt', () => {
    expect(encryptValues(['', 'a'], VECTOR_KEY)[0]).toBe('');
    expect(() => decryptValues([nodeEncrypt('a'), 'AQIDBAUGBwgJCgsM:LNVnXuswMOve6A76'], VECTOR_KEY)).toThrow();
  });

  it('reads lone surrogates as node does, each value of a batch on its own', () => {
    // Joined, these two would make one pair if the batch let them meet.
    const texts = ['a\ud83c', '\udfe1b'];
    expect(decryptValues(encryptValues(texts, VECTOR_KEY), VECTOR_KEY)).toEqual(['a\ufffd', '\ufffdb']);
    expect(encryptValues(texts, VECTOR_KEY).map(nodeDecrypt)).toEqual(['a\ufffd', '\ufffdb']);
  });

  const valid = nodeEncrypt('a value of two blocks, 27 b');
  const [validIv = '', validCipher = ''] = valid.split(':');
  it.each([
    ['a wrong key', nodeEncrypt('abc', Buffer.alloc(32, 7)), /invalid padding/],
    ['ciphertext cut inside a block', valid.slice(0, -8), /whole number of blocks/],
    [
      'the first block of two alone',
      `${validIv}:${Buffer.from(validCipher, 'base64').subarray(0, 16).toString('base64')}`,
      /invalid padding/,
    ],
    ['an empty ciphertext', `${validIv}:`, /whole number of blocks/],
    [
      'an IV of 18 bytes',
      nodeEncrypt('abc', keyBytes, randomBytes(16)).replace(/^[^:]*/, 'A'.repeat(24)),
      /oversized IV/,
    ],
    ['a ciphertext that is not Base64', `${validIv}:${validCipher.slice(0, -4)}*!#$`, /./],
    ['an IV that is not Base64', `${validIv.slice(0, -1)}*:${validCipher}`, /./],
    ['plain bytes that are not UTF-8', nodeEncrypt(Buffer.from([0x61, 0xff, 0x62])), /./],
  ])('raises on %s, in a batch as alone', async (_case, stored, message) => {
    expect(() => decryptValues([valid, stored], VECTOR_KEY)).toThrow(message);
    await expect(decryptValue(stored, VECTOR_KEY)).rejects.toThrow(message);
  });

  /** A stored value whose last block decrypts to exactly these bytes: no padding added. */
  const rawBlocks = (plain: Buffer) => {
    const iv = randomBytes(12);
    const cipher = createCipheriv('aes-256-cbc', keyBytes, Buffer.concat([iv, Buffer.alloc(4)])).setAutoPadding(false);
    return `${iv.toString('base64')}:${Buffer.concat([cipher.update(plain), cipher.final()]).toString('base64')}`;
  };
  /**
   * Two blocks: text, then padding bytes of value `pad` (as many as it says,
   * one to sixteen), the byte `from` the end (1 = last) set to `value`.
   */
  const padded = (pad: number, from?: number, value?: number) => {
    const block = Buffer.alloc(32, 0x61);
    block.fill(pad, 32 - Math.max(1, Math.min(pad, 16)));
    if (from !== undefined && value !== undefined) block[32 - from] = value;
    return rawBlocks(block);
  };
  const offByOne = [2, 3, 8, 15, 16].flatMap((pad) =>
    Array.from(
      { length: pad - 1 },
      (_, i) => [`padding ${pad}, byte ${i + 2} from the end off by one`, padded(pad, i + 2, pad ^ 1)] as const,
    ),
  );
  it.each<readonly [string, string]>([
    ['a last byte of 0', padded(0)],
    ['a last byte of 17', padded(17)],
    ['a last byte of 32', padded(32)],
    ['a last byte of 0x80', padded(0x80)],
    ['a last byte of 0xff', padded(0xff)],
    ...offByOne,
  ])('refuses %s, in a batch as alone', async (_case, stored) => {
    expect(() => decryptValues([valid, stored], VECTOR_KEY)).toThrow(/invalid padding/);
    await expect(decryptValue(stored, VECTOR_KEY)).rejects.toThrow(/invalid padding/);
    expect(decryptEncryptedValues([stored], VECTOR_KEY)).toEqual([
      { failure: new Error('Decrypted value has invalid padding') },
    ]);
  });

  it.each(Array.from({ length: 16 }, (_, n) => n + 1))(
    'opens a value with %i padding bytes built the same way',
    (pad) => {
      expect(decryptValues([padded(pad)], VECTOR_KEY)).toEqual(['a'.repeat(32 - pad)]);
    },
  );

  it('keeps a byte order mark wherever it stands, a value of nothing else included', async () => {
    // Regression: a leading U+FEFF was dropped by the decoder, so "\ufeffabc" came back as "abc".
    const texts = ['\ufeffabc', '\ufeff', '\ufeff\ufeff', 'x\ufeff', '\ufeffé'];
    const stored = texts.map((plain) => nodeEncrypt(plain));
    expect(decryptValues(stored, VECTOR_KEY)).toEqual(texts);
    expect(decryptEncryptedValues(stored, VECTOR_KEY)).toEqual(texts);
    for (const [i, value] of stored.entries()) expect(await decryptValue(value, VECTOR_KEY)).toBe(texts[i]);
    expect(encryptValues(texts, VECTOR_KEY).map(nodeDecrypt)).toEqual(texts);
    expect(decryptValues(encryptValues(texts, VECTOR_KEY), VECTOR_KEY)).toEqual(texts);
  });

  it('leaves neither key nor plain text in the cipher memory', () => {
    const plains = ['a secret note that stays in no buffer', 'a secret note – not ASCII'];
    forgetImportedKeys();
    expect(
      decryptValues(
        plains.map((plain) => nodeEncrypt(plain)),
        VECTOR_KEY,
      ),
    ).toEqual(plains);
    encryptValues(plains, VECTOR_KEY);
    const holds = (needle: Buffer) => keptBuffers().some((buffer) => Buffer.from(buffer).includes(needle));
    // The first round keys are the key itself.
    expect(holds(keyBytes)).toBe(true);
    for (const plain of plains) expect(holds(Buffer.from(plain))).toBe(false);
    forgetImportedKeys();
    expect(holds(keyBytes)).toBe(false);
  });

  // Regression: the memory check encrypted after it decrypted, which overwrote the plain texts it looked for.
  it('leaves no plain text in the cipher memory after a decryption alone', () => {
    const plains = [
      'a decrypted secret in ASCII only',
      'a decrypted secret – not ASCII',
      'ünïcödé '.repeat(40),
      'x'.repeat(70_000),
    ];
    const stored = plains.map((plain) => nodeEncrypt(plain));
    const holds = (needle: string) =>
      keptBuffers().some((buffer) => Buffer.from(buffer).includes(Buffer.from(needle).subarray(0, 24)));
    forgetImportedKeys();
    for (const [i, value] of stored.entries()) {
      expect(decryptValues([value], VECTOR_KEY)).toEqual([plains[i]]);
      expect(holds(plains[i]!), `after ${plains[i]!.slice(0, 24)} alone`).toBe(false);
    }
    // A batch, in every order, ending in a value that fails after it decrypted.
    for (const order of [stored, [...stored].reverse()]) {
      decryptEncryptedValues([...order, padded(0)], VECTOR_KEY);
      for (const plain of plains) expect(holds(plain), `after a batch, ${plain.slice(0, 24)}`).toBe(false);
    }
  });

  it('still opens values after the cached keys were forgotten', async () => {
    const stored = nodeEncrypt('after a lock');
    expect(await decryptValue(stored, VECTOR_KEY)).toBe('after a lock');
    forgetImportedKeys();
    expect(await decryptValue(stored, VECTOR_KEY)).toBe('after a lock');
  });
});
