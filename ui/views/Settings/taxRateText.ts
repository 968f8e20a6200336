// How a tax rate is shown and typed in the overrides dialog: as a percentage
// with one decimal, while the store keeps fractions.

/** The number at the front of the text (blanks, sign, point and exponent allowed), or null. */
export function readLeadingNumber(text: string): number | null {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : null;
}

/** A typed percentage the store accepts, as a fraction; null for anything outside 0 to 100. */
export function percentageToRate(text: string): number | null {
  const percent = readLeadingNumber(text);
  if (percent === null || percent < 0 || percent > 100) return null;
  return percent / 100;
}

/** The rate as a percentage with exactly one decimal, ties rounded up. */
export function rateToPercentText(rate: number): string {
  // Tenths of a percent, with the float noise of the multiplication (0.145 * 1000) taken off first.
  const tenths = Math.round(Number((rate * 1000).toPrecision(12)));
  return (tenths / 10).toFixed(1);
}
