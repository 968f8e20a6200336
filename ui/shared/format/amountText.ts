// Reads what the user typed into a money field. Text that is not plainly an
// amount in the program's own notation (digits, "," only between groups of
// exactly three digits, "." before at most two decimals) is refused with a
// reason, so a foreign notation such as "12,5", "1.234,56" or "1e308" never
// turns into another number.

import { isWithinAmountBound } from '../domain/amountBounds';

export type AmountReading =
  | { kind: 'empty' }
  /** "-", "." or "-.": no number yet, but a start of one. */
  | { kind: 'unfinished' }
  /**
   * Commas whose last group is still short ("12,5", "1,25"): more digits may
   * finish it ("12,500"), so the text may stay, but it is no amount yet.
   */
  | { kind: 'incomplete'; message: string }
  | { kind: 'amount'; value: number }
  | { kind: 'refused'; message: string };

export const AMOUNT_REFUSALS = {
  notation: 'Enter the amount in digits 0-9, with "," between thousands and "." before the decimals',
  grouping: 'Use "," only between groups of three digits, as in 1,250 or 12,500.75',
  decimals: 'Enter at most two decimals',
  negative: 'The amount cannot be negative',
  tooLarge: 'Amounts above 1,000,000,000,000,000 are not accepted',
} as const;

export interface AmountTextOptions {
  allowNegative?: boolean;
  maxDecimals?: number;
}

// Digits 0-9 only: full-width or Arabic-Indic digits are refused, not dropped.
const AMOUNT_SHAPE = /^(-?)([0-9,]*)(?:\.([0-9]*))?$/;
const GROUPED = /^[0-9]{1,3}(?:,[0-9]{3})+$/;
// Grouped up to a last group that more digits can still complete.
const GROUPING_UNDER_WAY = /^[0-9]{1,3}(?:,[0-9]{3})*,[0-9]{0,2}$/;

const refused = (message: string): AmountReading => ({ kind: 'refused', message });

export function readAmountText(
  text: string,
  { allowNegative = false, maxDecimals = 2 }: AmountTextOptions = {},
): AmountReading {
  if (text === '') return { kind: 'empty' };
  const match = AMOUNT_SHAPE.exec(text);
  if (!match) return refused(AMOUNT_REFUSALS.notation);
  const [, sign = '', grouped = '', fraction] = match;
  if (sign && !allowNegative) return refused(AMOUNT_REFUSALS.negative);
  if (grouped.includes(',') && !GROUPED.test(grouped)) {
    return fraction === undefined && GROUPING_UNDER_WAY.test(grouped)
      ? { kind: 'incomplete', message: AMOUNT_REFUSALS.grouping }
      : refused(AMOUNT_REFUSALS.grouping);
  }
  if ((fraction ?? '').length > maxDecimals) return refused(AMOUNT_REFUSALS.decimals);
  const integer = grouped.replace(/,/g, '');
  if (integer === '' && !fraction) return { kind: 'unfinished' };
  const value = Number(`${sign}${integer || '0'}.${fraction || '0'}`);
  if (!isWithinAmountBound(value)) return refused(AMOUNT_REFUSALS.tooLarge);
  return { kind: 'amount', value };
}

/** The field's text after an edit that inserts `data` over the selection. */
export function textAfterInsert(current: string, start: number, end: number, data: string): string {
  return current.slice(0, start) + data + current.slice(end);
}

export const RATE_REFUSALS = {
  notation: 'Enter the rate in digits 0-9, with "." before the decimal, as in 12.5',
  decimals: 'Enter at most one decimal',
  range: 'Enter a rate from 0 to 100',
} as const;

export type RateReading = { kind: 'rate'; percent: number } | { kind: 'refused'; message: string };

const refusedRate = (message: string): RateReading => ({ kind: 'refused', message });

/**
 * Reads a typed percentage by the amount fields' notation, with one decimal
 * (the precision a rate is shown in) and an optional "%" after it.
 */
export function readRateText(text: string): RateReading {
  const trimmed = text.trim();
  const body = trimmed.endsWith('%') ? trimmed.slice(0, -1).trimEnd() : trimmed;
  const reading = readAmountText(body, { allowNegative: true, maxDecimals: 1 });
  switch (reading.kind) {
    case 'amount':
      return reading.value >= 0 && reading.value <= 100
        ? { kind: 'rate', percent: reading.value }
        : refusedRate(RATE_REFUSALS.range);
    case 'refused':
      if (reading.message === AMOUNT_REFUSALS.decimals) return refusedRate(RATE_REFUSALS.decimals);
      return refusedRate(reading.message === AMOUNT_REFUSALS.tooLarge ? RATE_REFUSALS.range : RATE_REFUSALS.notation);
    case 'incomplete':
      return refusedRate(RATE_REFUSALS.notation);
    default:
      return refusedRate(RATE_REFUSALS.range);
  }
}
