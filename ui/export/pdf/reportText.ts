// Text and number forms of the PDF report. Its standard Helvetica faces
// carry Latin-1 only, so everything drawn passes through a filter first:
// `sanitizePdfText` for those faces, or the filter of `reportTextFor` for a
// report that embeds a font of wider coverage for its names.

import { getCurrencyInfo } from '../../shared/domain';
import { formatCurrency, moneyPrefix, NOT_APPLICABLE } from '../../shared/format';

// Each of these characters becomes its text; none of the texts holds any of
// them, so one pass over the text replaces them all.
const REPLACEMENTS: Readonly<Record<string, string>> = {
  '\u2018': "'",
  '\u2019': "'",
  '\u201A': "'",
  '\u201C': '"',
  '\u201D': '"',
  '\u201E': '"',
  '\u2013': '-',
  '\u2014': '--',
  '\u2026': '...',
  '\u00A0': ' ',
  '\u2002': ' ',
  '\u2003': ' ',
  '\u2009': ' ',
  '\u2022': '*',
  '\u20AC': 'EUR ',
  '\u20A9': 'KRW ',
  '\u20B9': 'INR ',
  '\u20B1': 'PHP ',
  '\u20AB': 'VND ',
  '\u20BA': 'TRY ',
  '\u20BD': 'RUB ',
  '\u26A0': '(!)',
  '\u2212': '-',
  '\u00D7': 'x',
  '\u2264': '<=',
  '\u2265': '>=',
};
const REPLACED = new RegExp(`[${Object.keys(REPLACEMENTS).join('')}]`, 'g');
const replacementOf = (character: string): string => REPLACEMENTS[character]!;

// Most texts are plain printable ASCII, which every step below leaves as it is.
const PLAIN = /^[\t\n\u0020-\u007E]*$/;

// Control characters (C0 but tab and line feed, DEL, and C1, which the fonts'
// Windows code page would print as other glyphs) and invisible format
// characters carry nothing to show.
const CONTROLS_AND_FORMAT = /[\u0000-\u0008\u000B-\u001F\u007F-\u009F\p{Cf}]/gu;
const NOT_SHOWABLE = /[^\t\n\u0020-\u007E\u00A0-\u00FF]+/gu;
const HAS_UNSHOWABLE = /[^\t\n\u0020-\u007E\u00A0-\u00FF]/u;
const LINE_BREAKS = /[\t\n]/g;

/** The text with its typographic characters replaced and what carries nothing to show removed. */
function preparedText(given: string): string {
  // Composed first, so a letter typed with a combining accent stays one Latin-1 letter.
  return given.normalize('NFC').replace(REPLACED, replacementOf).replace(CONTROLS_AND_FORMAT, '');
}

function filterPdfText(text: string | null | undefined, placeholder: string): string {
  if (text === null || text === undefined) return '';
  const given = String(text);
  if (PLAIN.test(given)) return given;
  return preparedText(given).replace(NOT_SHOWABLE, placeholder);
}

/** Whether the text holds a character that the standard faces cannot show. */
export function needsWideFont(text: string | null | undefined): boolean {
  if (text === null || text === undefined || PLAIN.test(text)) return false;
  return HAS_UNSHOWABLE.test(preparedText(String(text)));
}

/** The forms of user text in one report, for the font it is drawn in. */
export interface ReportText {
  /** As `sanitizePdfText`. */
  plain(text: string | null | undefined): string;
  /** As `singleLinePdfText`. */
  line(text: string | null | undefined): string;
  /** As `itemText`. */
  item(text: string | null | undefined): string;
}

/**
 * The user-text filter of fonts that can draw the characters `drawable`
 * says they can: each run of characters they cannot draw becomes one "?",
 * as with the standard faces.
 */
export function reportTextFor(drawable: (character: string) => boolean): ReportText {
  const plain = (text: string | null | undefined): string => {
    if (text === null || text === undefined) return '';
    const given = String(text);
    if (PLAIN.test(given)) return given;
    let shown = '';
    let missing = false;
    for (const character of preparedText(given)) {
      const ok = character === '\t' || character === '\n' || drawable(character);
      if (ok) shown += character;
      else if (!missing) shown += '?';
      missing = !ok;
    }
    return shown;
  };
  const line = (text: string | null | undefined): string => plain(text).replace(LINE_BREAKS, ' ');
  return { plain, line, item: (text) => cutItemText(line(text)) };
}

/**
 * User text as the report's fonts can draw it. Each run of characters they
 * cannot show (CJK, Hebrew, emoji...) becomes one "?", so a reader sees that
 * something was there.
 */
export function sanitizePdfText(text: string | null | undefined): string {
  return filterPdfText(text, '?');
}

/** The filtered text on one line: tabs and line feeds become spaces. */
export function singleLinePdfText(text: string | null | undefined): string {
  return sanitizePdfText(text).replace(LINE_BREAKS, ' ');
}

// The euro sign is in the fonts' Windows code page, but not in Latin-1,
// which is what the text filter lets through.
const DRAWABLE_PREFIX = /^[\u0020-\u007E\u00A0-\u00FF]*$/u;

/**
 * Whole units in the pages' money form, with the ISO code where the report's
 * fonts lack the sign: 1234.6 euros read "EUR 1,235", shekels "ILS 50,000".
 */
export function formatReportCurrency(amount: number, currency = 'USD'): string {
  const code = currency || 'USD';
  const useCode = !DRAWABLE_PREFIX.test(moneyPrefix(code));
  const shown = Math.abs(amount) < 0.5 ? 0 : amount;
  return formatCurrency(shown, code, { decimals: 0, useCodeFallback: useCode || !getCurrencyInfo(code) });
}

// "negative" (ES2023) is known to every engine the page runs in, but not to the ES2022 typings.
declare global {
  namespace Intl {
    interface NumberFormatOptionsSignDisplayRegistry {
      negative: never;
    }
  }
}

// Intl rounds the decimal value as written, so 0.2345 reads 23.5% where
// toFixed on the binary product would give 23.4; no minus sign on a zero.
const ONE_DECIMAL: Intl.NumberFormatOptions = {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
  useGrouping: false,
  signDisplay: 'negative',
};
const ONE_DECIMAL_NUMBER = new Intl.NumberFormat('en-US', ONE_DECIMAL);
const ONE_DECIMAL_PERCENT = new Intl.NumberFormat('en-US', { ...ONE_DECIMAL, style: 'percent' });

/** A fraction as a percentage with one decimal: 0.2345 gives "23.5%". */
export function formatReportPercent(fraction: number): string {
  return ONE_DECIMAL_PERCENT.format(fraction);
}

/** A ratio (a fraction) as a percentage, or "N/A" where it does not apply. */
export function formatReportRatio(fraction: number | null): string {
  return fraction === null ? NOT_APPLICABLE : formatReportPercent(fraction);
}

/** A number with one decimal, e.g. a field that already holds a percentage. */
export function formatOneDecimal(value: number): string {
  return ONE_DECIMAL_NUMBER.format(value);
}

const MEDIUM_DATE = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });

/** The en-US medium date in local time, e.g. "Dec 14, 2026". */
export function formatReportDate(date: Date | string): string {
  return MEDIUM_DATE.format(typeof date === 'string' ? new Date(date) : date);
}

export type Rgb = readonly [number, number, number];

/** "#B8956A" gives [184, 149, 106]. */
export function hexToRgb(hex: string): Rgb {
  const digits = hex.replace(/^#/, '');
  const pair = (at: number): number => parseInt(digits.slice(at, at + 2), 16);
  return [pair(0), pair(2), pair(4)];
}

const MAX_ITEM_TEXT = 35;

function cutItemText(clean: string): string {
  return clean.length > MAX_ITEM_TEXT ? `${clean.slice(0, 32)}...` : clean;
}

/** Item names and descriptions in the tables: filtered onto one line, and cut past 35 characters. */
export function itemText(text: string | null | undefined): string {
  return cutItemText(singleLinePdfText(text));
}

/** The user-text forms of a report in the standard faces. */
export const STANDARD_REPORT_TEXT: ReportText = { plain: sanitizePdfText, line: singleLinePdfText, item: itemText };
