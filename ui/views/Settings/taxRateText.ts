// How a tax rate is shown in the overrides dialog: as a percentage with one
// decimal, while the store keeps fractions.

/** The rate as a percentage with exactly one decimal, ties rounded up. */
export function rateToPercentText(rate: number): string {
  // Tenths of a percent, with the float noise of the multiplication (0.145 * 1000) taken off first.
  const tenths = Math.round(Number((rate * 1000).toPrecision(12)));
  return (tenths / 10).toFixed(1);
}
