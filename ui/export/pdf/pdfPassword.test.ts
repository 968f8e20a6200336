import { describe, expect, it } from 'vitest';

import { preparePdfPassword, preparedPasswordHex } from './pdfPassword';

const utf8 = (text: string): number[] => [...new TextEncoder().encode(text)];

describe('preparePdfPassword', () => {
  it.each([
    ['ASCII stays as typed', 'correct horse', utf8('correct horse')],
    ['a decomposed accent is composed and a no-break space is a space', 'Cafe\u0301\u00A0pass', utf8('Caf\u00E9 pass')],
    ['compatibility forms are folded (NFKC)', '\uFB01x\u2460', utf8('fix1')],
    ['ideographic and thin spaces are spaces', 'a\u3000b\u2009c', utf8('a b c')],
    ['soft hyphen, joiners and BOM are removed', 'a\u00ADb\u200Dc\uFEFFd', utf8('abcd')],
    ['64 accented letters are cut after 127 bytes', '\u00E9'.repeat(64), utf8('\u00E9'.repeat(64)).slice(0, 127)],
    ['43 CJK characters are cut after 127 bytes', '\u8CA1'.repeat(43), utf8('\u8CA1'.repeat(43)).slice(0, 127)],
  ])('%s', (_, typed, bytes) => {
    expect([...preparePdfPassword(typed)]).toEqual(bytes);
  });

  it('the host receives the prepared bytes as hexadecimal', () => {
    expect(preparedPasswordHex('Cafe\u0301')).toBe('436166c3a9');
  });
});
