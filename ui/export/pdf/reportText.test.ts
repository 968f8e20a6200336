import { describe, expect, it } from 'vitest';

import { SUPPORTED_CURRENCIES } from '../../shared/domain';
import { getPdfReportFilename } from '../pdfReport';
import {
  formatReportCurrency,
  formatReportDate,
  formatReportPercent,
  hexToRgb,
  itemText,
  sanitizePdfText,
} from './reportText';

describe('sanitizePdfText', () => {
  it.each([
    ['curly quotes become straight', '\u201CMain\u201D \u2018A\u2019 \u201Ax\u201E', '"Main" \'A\' \'x"'],
    ['dashes and ellipsis', 'a\u2013b\u2014c\u2026', 'a-b--c...'],
    ['odd spaces become plain spaces', 'a\u00A0b\u2002c\u2003d\u2009e', 'a b c d e'],
    [
      'named currency signs become codes',
      '\u20AC5 \u20A95 \u20B95 \u20B15 \u20AB5 \u20BA5 \u20BD5',
      'EUR 5 KRW 5 INR 5 PHP 5 VND 5 TRY 5 RUB 5',
    ],
    ['symbols', '\u2022 \u26A0 \u22121 2\u00D73 \u22644 \u22655', '* (!) -1 2x3 <=4 >=5'],
    ['an unnamed sign outside Latin-1 becomes a placeholder', '\u20AA1,200', '?1,200'],
    ['Latin-1 letters, tab and line feed stay', 'M\u00FCller\t\u00C9\n\u00A3', 'M\u00FCller\t\u00C9\n\u00A3'],
    ['carriage returns go; emoji and CJK are one placeholder per run', 'a\r\nb \u{1F600}\u4E2D', 'a\nb ?'],
    // Regression: C1 controls printed as other glyphs of the fonts' code page (U+0085 as an ellipsis).
    ['C1 controls and DEL are dropped', 'a\u0085b\u0093c\u007Fd\u009F', 'abcd'],
    ['invisible format characters are dropped', 'a\u200Bb\u200Dc\uFEFF', 'abc'],
    ['a decomposed accent is composed into Latin-1', 'Cafe\u0301', 'Caf\u00E9'],
    // Regression: a name only in scripts the fonts lack printed empty.
    ['text only in other scripts stays visible', '\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627', '? ?'],
  ])('%s', (_, input, expected) => {
    expect(sanitizePdfText(input)).toBe(expected);
  });

  it('gives empty text for an absent one', () => {
    expect(sanitizePdfText(undefined)).toBe('');
    expect(sanitizePdfText(null)).toBe('');
  });
});

describe('report formatters', () => {
  it.each([
    [1234.6, 'EUR', 'EUR 1,235'],
    [-1234.6, 'USD', '-$1,235'],
    [0.5, 'USD', '$1'],
    [-0.5, 'USD', '-$1'],
    [1234, 'CHF', 'CHF 1,234'],
    [1234, 'INR', 'INR 1,234'],
    [1234, 'JPY', '\u00A51,234'],
    [1200, 'ILS', 'ILS 1,200'],
    [-50000, 'ILS', '-ILS 50,000'],
    [1234, 'KRW', 'KRW 1,234'],
    [12500, 'CNY', 'CN\u00A512,500'],
    [-12500, 'GBP', '-\u00A312,500'],
    [-0.4, 'USD', '$0'],
  ] as const)('formatReportCurrency(%s, %s) is %s', (amount, code, expected) => {
    expect(formatReportCurrency(amount, code)).toBe(expected);
  });

  it('writes every currency with a sign or code the standard faces draw', () => {
    for (const code of SUPPORTED_CURRENCIES) {
      const text = formatReportCurrency(-1000, code);
      expect(sanitizePdfText(text), code).toBe(text);
      expect(text.startsWith('-'), code).toBe(true);
    }
  });

  it('formats in dollars when no currency is given', () => {
    expect(formatReportCurrency(99)).toBe('$99');
  });

  it.each([
    [0.2345, '23.5%'],
    [0, '0.0%'],
    [1, '100.0%'],
  ])('formatReportPercent(%s) is %s', (fraction, expected) => {
    expect(formatReportPercent(fraction)).toBe(expected);
  });

  it('formats dates in the en-US medium form', () => {
    expect(formatReportDate(new Date('2026-12-14T12:00:00Z'))).toBe('Dec 14, 2026');
    expect(formatReportDate('2026-03-05T12:00:00.000Z')).toBe('Mar 5, 2026');
  });

  it('reads a hexadecimal colour with or without the hash sign', () => {
    expect(hexToRgb('#B8956A')).toEqual([184, 149, 106]);
    expect(hexToRgb('009688')).toEqual([0, 150, 136]);
  });

  it.each([
    ['exactly 35 characters stay whole', 'x'.repeat(35), 'x'.repeat(35)],
    ['36 characters are cut to 32 and an ellipsis', 'y'.repeat(36), `${'y'.repeat(32)}...`],
    ['filtered before measuring', `${'z'.repeat(34)}\u2014`, `${'z'.repeat(32)}...`],
    // Regression: a line feed or tab in an imported name printed over the next line.
    ['line feeds and tabs become spaces', 'Main\nStreet\tFlat', 'Main Street Flat'],
  ])('item text: %s', (_, input, expected) => {
    expect(itemText(input)).toBe(expected);
  });
});

describe('getPdfReportFilename', () => {
  it.each([
    ['Smith & Co. 2026', 'Smith___Co__2026_Report.pdf'],
    ['Caf\u00E9', 'Caf__Report.pdf'],
    ['A\u{1F600}', 'A___Report.pdf'],
  ])('%s gives %s', (name, expected) => {
    expect(getPdfReportFilename({ name })).toBe(expected);
  });
});
