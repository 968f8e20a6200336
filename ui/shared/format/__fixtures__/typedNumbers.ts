// Typed and pasted numbers with what each number field makes of them: the
// money fields of the record dialogs and the grids, and the tax-rate fields.
// A text the field cannot read as the number meant is refused with its reason,
// never turned into another number.

import type { AMOUNT_REFUSALS, RATE_REFUSALS } from '../amountText';

/** 'incomplete': a grouping the user may still finish ("12,5" on its way to "12,500"). */
export type AmountOutcome = number | keyof typeof AMOUNT_REFUSALS | 'incomplete';
export type RateOutcome = number | keyof typeof RATE_REFUSALS;

export const TYPED_NUMBERS: readonly (readonly [text: string, amount: AmountOutcome, ratePercent: RateOutcome])[] = [
  ['1,234.56', 1234.56, 'decimals'],
  ['1,250', 1250, 'range'],
  ['12,500.75', 12500.75, 'decimals'],
  ['1,234,567', 1234567, 'range'],
  // Regression: a comma anywhere was read as a thousands separator, so "12,5" was stored as 125 (or as 12 %).
  ['12,5', 'incomplete', 'notation'],
  ['1,25', 'incomplete', 'notation'],
  ['1,2345', 'grouping', 'notation'],
  ['1234,567', 'grouping', 'notation'],
  [',125', 'grouping', 'notation'],
  ['1,,250', 'grouping', 'notation'],
  ['12,5.5', 'grouping', 'notation'],
  ['0', 0, 0],
  ['0.5', 0.5, 0.5],
  ['12.5', 12.5, 12.5],
  ['100', 100, 100],
  ['150', 150, 'range'],
  ['12.5%', 'notation', 12.5],
  ['12.55', 12.55, 'decimals'],
  ['1000000000000000', 1e15, 'range'],
  ['abc', 'notation', 'notation'],
  ['1.234,56', 'notation', 'notation'],
  ['12 345,67', 'notation', 'notation'],
  ['1e308', 'notation', 'notation'],
  ['$250', 'notation', 'notation'],
  ['１２３', 'notation', 'notation'],
  ['١٢٣', 'notation', 'notation'],
  ['12.345', 'decimals', 'decimals'],
  ['9'.repeat(309), 'tooLarge', 'range'],
  ['1000000000000001', 'tooLarge', 'range'],
];
