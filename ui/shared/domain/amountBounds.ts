/**
 * The largest amount magnitude the program accepts anywhere an amount comes in
 * (forms, grids, package files). No real holding comes near it, and every sum
 * of such amounts stays exact enough to show and far from overflowing.
 */
const MAX_AMOUNT_MAGNITUDE = 1e15;

/** A finite number no larger in magnitude than any real holding reaches. */
export function isWithinAmountBound(value: number): boolean {
  return Number.isFinite(value) && Math.abs(value) <= MAX_AMOUNT_MAGNITUDE;
}
