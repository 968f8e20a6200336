// The deck's colours, number texts and table cell kinds. Every table cell of
// the deck is made here, so the look of a kind is decided in one place.

import { NOT_APPLICABLE } from '../../shared/format';

export const DECK_COLORS = {
  gold: 'B8956A',
  black: '000000',
  white: 'FFFFFF',
  positive: '5C8A5B',
  negative: 'C54B4B',
  textPrimary: '1A1A1A',
  textSecondary: '555555',
  textMuted: '888888',
  headerBg: 'E0E0E0',
  subtotalBg: 'F0F0F0',
} as const;

export const TABLE_BORDER_COLOR = 'CCCCCC';
/** The amber of the report's warnings. */
export const WARNING_COLOR = 'F59E0B';
export const ASSET_DEBT_EMPTY_FILL = 'E8E8E8';

/** One table cell: its text and its look (every cell is centred vertically). */
export interface DeckCell {
  text: string;
  options: {
    fontSize: number;
    bold: boolean;
    italic: boolean;
    color: string;
    align: 'left' | 'right';
    fill?: { color: string };
    colspan?: number;
  };
}
export type DeckRow = DeckCell[];

/** What a cell may change of its kind's look. */
export interface CellOverrides {
  color?: string;
  align?: 'left' | 'right';
  italic?: boolean;
  bold?: boolean;
  colspan?: number;
  fill?: string;
}

// XML 1.0 cannot carry control characters other than tab and line breaks (nor
// U+FFFE, U+FFFF); one of them in a name would leave a file that no program
// opens, so every text of the deck goes through here.
const NOT_IN_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;

export function deckText(text: string): string {
  return text.replace(NOT_IN_XML, '');
}

const LINE_BREAKS = /[\t\n\r\u0085\u2028\u2029]+/g;

/** A text for a one-line place (a name in a title or a header): line breaks and tabs become one space. */
export function deckLine(text: string): string {
  return deckText(text).replace(LINE_BREAKS, ' ');
}

const numberFormat = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** Thousands separators and exactly two decimals: 1234.5 gives 1,234.50. */
export function formatDeckNumber(value: number): string {
  return numberFormat.format(value);
}

/** A number already in percent, one decimal: 12.34 gives 12.3%. */
export function formatDeckPercent(value: number): string {
  return `${value.toFixed(1)}%`;
}

interface KindStyle {
  fontSize: number;
  bold: boolean;
  italic?: boolean;
  color: string;
  fill?: string;
  align: 'left' | 'right';
}

function cell(text: string, kind: KindStyle, overrides: CellOverrides = {}): DeckCell {
  const fill = overrides.fill ?? kind.fill;
  return {
    text: deckText(text),
    options: {
      fontSize: kind.fontSize,
      bold: overrides.bold ?? kind.bold,
      italic: overrides.italic ?? kind.italic ?? false,
      color: overrides.color ?? kind.color,
      align: overrides.align ?? kind.align,
      ...(fill ? { fill: { color: fill } } : {}),
      ...(overrides.colspan ? { colspan: overrides.colspan } : {}),
    },
  };
}

const TEXT: KindStyle = { fontSize: 9, bold: false, color: DECK_COLORS.textPrimary, align: 'left' };
const NUMBER: KindStyle = { ...TEXT, align: 'right' };
const HEADER: KindStyle = {
  fontSize: 9,
  bold: true,
  color: DECK_COLORS.black,
  fill: DECK_COLORS.headerBg,
  align: 'left',
};
const SECTION: KindStyle = {
  fontSize: 10,
  bold: true,
  color: DECK_COLORS.black,
  fill: DECK_COLORS.headerBg,
  align: 'left',
};
const SUBTOTAL: KindStyle = {
  fontSize: 9,
  bold: true,
  color: DECK_COLORS.textPrimary,
  fill: DECK_COLORS.subtotalBg,
  align: 'left',
};
const TOTAL: KindStyle = { fontSize: 9, bold: true, color: DECK_COLORS.white, fill: DECK_COLORS.black, align: 'left' };
const NOTE: KindStyle = { fontSize: 9, bold: false, italic: true, color: DECK_COLORS.textMuted, align: 'left' };

export const textCell = (text: string, overrides?: CellOverrides): DeckCell => cell(text, TEXT, overrides);

/** A number as `formatDeckNumber`; a text (such as "N/A" or "-") as it stands. */
export const numberCell = (value: number | string, overrides?: CellOverrides): DeckCell =>
  cell(typeof value === 'number' ? formatDeckNumber(value) : value, NUMBER, overrides);

/** A number already in percent; null (a ratio that does not apply) reads "N/A". */
export const percentCell = (value: number | null, overrides?: CellOverrides): DeckCell =>
  cell(value === null ? NOT_APPLICABLE : formatDeckPercent(value), NUMBER, overrides);

/** A ratio (a fraction) as a percentage, or "N/A". */
export const ratioCell = (fraction: number | null, overrides?: CellOverrides): DeckCell =>
  percentCell(fraction === null ? null : fraction * 100, overrides);

export const headerCell = (text: string, overrides?: CellOverrides): DeckCell => cell(text, HEADER, overrides);

export const subtotalCell = (text: string, overrides?: CellOverrides): DeckCell => cell(text, SUBTOTAL, overrides);

export const totalCell = (text: string, overrides?: CellOverrides): DeckCell => cell(text, TOTAL, overrides);

/** One bold cell across the whole table. */
export const sectionRow = (text: string, columns: number): DeckRow => [cell(text, SECTION, { colspan: columns })];

/** One italic muted cell across the whole table. */
export const noteRow = (text: string, columns: number): DeckRow => [cell(text, NOTE, { colspan: columns })];

/** The colour of a change by its sign. */
export function signColor(value: number | null | undefined): string {
  if (value === null || value === undefined || !(value > 0 || value < 0)) return DECK_COLORS.textPrimary;
  return value > 0 ? DECK_COLORS.positive : DECK_COLORS.negative;
}
