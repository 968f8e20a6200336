import { describe, expect, it } from 'vitest';

import {
  bytesToBase64,
  bytesToHex,
  decodePaddedBase64Into,
  hexToBytes,
  optionallyPaddedBase64ToBytes,
  paddedBase64ToBytes,
  utf8Bytes,
  utf8Text,
} from './codec';

describe('Base64', () => {
  // Lengths around the encoder's pieces of 65,535 bytes, and past two of them.
  it.each([0, 1, 2, 3, 65_535, 65_536, 65_537, 200_001])(
    'writes %i bytes as node does, and every reader reads them back',
    (length) => {
      const bytes = Buffer.from(Uint8Array.from({ length }, (_, i) => (i * 7919 + 13) % 256));
      const text = bytesToBase64(bytes);
      expect(text).toBe(bytes.toString('base64'));
      expect(bytes.equals(paddedBase64ToBytes(text))).toBe(true);
      expect(bytes.equals(optionallyPaddedBase64ToBytes(text))).toBe(true);
      const into = new Uint8Array(length + 2);
      expect(decodePaddedBase64Into(text, 0, text.length, into, 2)).toBe(length);
      expect(bytes.equals(into.subarray(2))).toBe(true);
    },
  );

  // What each reader makes of a text: its bytes as Latin-1 text, or null when it refuses it.
  type Read = string | null;
  const cases: [string, string, Read, Read, Read][] = [
    // case, text, paddedBase64ToBytes, optionallyPaddedBase64ToBytes, decodePaddedBase64Into
    ['three whole bytes', 'YWJj', 'abc', 'abc', 'abc'],
    ['one "=" of padding', 'YWI=', 'ab', 'ab', 'ab'],
    ['two "=" of padding', 'YQ==', 'a', 'a', 'a'],
    ['nothing', '', '', '', ''],
    ['leftover bits that are not zero', 'YR==', 'a', 'a', 'a'],
    ['two bytes unpadded', 'YWI', null, 'ab', null],
    ['one byte unpadded', 'YQ', null, 'a', null],
    ['blanks between the groups', 'YW Jj\r\n\tYQ==\f', 'abca', 'abca', null],
    ['unpadded with blanks', 'Y Q', null, 'a', null],
    ['a lone character', 'Y', null, null, null],
    ['one "=" too few', 'YQ=', null, null, null],
    ['three "="', 'YQ===', null, null, null],
    ['"=" inside', 'ab=c', null, null, null],
    ['only "="', '====', null, null, null],
    ['a character outside the alphabet', 'a*bc', null, null, null],
    ['the URL-safe alphabet', 'YW-_', null, null, null],
    ['a letter that is not ASCII', 'YWé=', null, null, null],
  ];
  const latin1 = (read: () => Uint8Array): Read => {
    try {
      return Buffer.from(read()).toString('latin1');
    } catch {
      return null;
    }
  };

  it.each(cases)('%s (%j)', (_case, text, padded, optionallyPadded, into) => {
    expect(latin1(() => paddedBase64ToBytes(text))).toBe(padded);
    expect(latin1(() => optionallyPaddedBase64ToBytes(text))).toBe(optionallyPadded);
    const out = new Uint8Array(8);
    const size = decodePaddedBase64Into(text, 0, text.length, out, 0);
    expect(size < 0 ? null : Buffer.from(out.subarray(0, size)).toString('latin1')).toBe(into);
    if (padded === null) expect(() => paddedBase64ToBytes(text)).toThrow('Text is not valid Base64');
  });

  it('decodes in place only when out has room', () => {
    expect(decodePaddedBase64Into('YWJj', 0, 4, new Uint8Array(2), 0)).toBe(-1);
    expect(decodePaddedBase64Into('YWJj', 0, 4, new Uint8Array(4), 2)).toBe(-1);
    expect(decodePaddedBase64Into('--YWI=--', 2, 6, new Uint8Array(2), 0)).toBe(2);
  });
});

describe('UTF-8', () => {
  it.each(['abc', '', '\ufeffabc', '\ufeff', 'abc\ufeff', 'Ferienhaus – 🏡', 'ß€'])(
    'reads back exactly what it wrote: %j',
    (text) => {
      // Regression: a leading U+FEFF was dropped as a byte order mark.
      expect(utf8Text(utf8Bytes(text))).toBe(text);
      expect(utf8Text(Buffer.from(text, 'utf8'))).toBe(text);
    },
  );

  it.each([
    ['a byte that never starts a character', [0x61, 0xff]],
    ['a character cut short', [0xc3]],
    ['an overlong form', [0xc0, 0xaf]],
    ['a surrogate', [0xed, 0xa0, 0x80]],
  ])('refuses %s', (_case, bytes) => {
    expect(() => utf8Text(Uint8Array.from(bytes))).toThrow(TypeError);
  });
});

describe('hexadecimal', () => {
  it('writes lower case two digits a byte, and reads either case', () => {
    expect(bytesToHex(Uint8Array.from([0, 1, 0xab, 0xff]))).toBe('0001abff');
    expect(hexToBytes('0001ABff')).toEqual(Uint8Array.from([0, 1, 0xab, 0xff]));
    expect(hexToBytes('')).toEqual(new Uint8Array(0));
  });

  it.each(['abc', 'zz', ' 00', '0x00'])('refuses %j', (text) => {
    expect(() => hexToBytes(text)).toThrow('Text is not valid hexadecimal');
  });
});
