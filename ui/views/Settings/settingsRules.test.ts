import { describe, expect, it } from 'vitest';

import { changePinProblem, pinDigits } from './changePinRules';
import { RATE_REFUSALS, readRateText } from '../../shared/format';
import { TYPED_NUMBERS, type RateOutcome } from '../../shared/format/__fixtures__/typedNumbers';
import { rateToPercentText } from './taxRateText';

describe('typed tax-rate percentages', () => {
  const cases: (readonly [string, RateOutcome])[] = [
    ...TYPED_NUMBERS.map(([text, , rate]) => [text, rate] as const),
    ['  7 ', 7],
    ['7 %', 7],
    ['-1', 'range'],
    ['', 'range'],
    ['1e1', 'notation'],
    ['Infinity', 'notation'],
  ];
  it.each(cases)('%j reads as %s', (text, outcome) => {
    expect(readRateText(text)).toEqual(
      typeof outcome === 'number'
        ? { kind: 'rate', percent: outcome }
        : { kind: 'refused', message: RATE_REFUSALS[outcome] },
    );
  });

  it.each([
    [0.238, '23.8'],
    [0.264, '26.4'],
    [0, '0.0'],
    [0.001, '0.1'],
    [0.145, '14.5'],
    [0.00125, '0.1'],
    [0.00025, '0.0'],
    [0.0125, '1.3'],
    [1, '100.0'],
  ])('rate %s is shown as %s', (rate, text) => {
    expect(rateToPercentText(rate)).toBe(text);
  });
});

describe('Change PIN checks', () => {
  it.each([
    ['123', '5678', '5678', 'Please enter your current PIN'],
    ['1234', '567', '567', 'New PIN must be at least 4 digits'],
    ['1234', '5678', '5679', 'New PINs do not match'],
    ['1234', '1234', '1234', 'New PIN must be different from current PIN'],
    ['1234', '567890', '567890', null],
  ])('current %s, new %s, confirmation %s', (current, next, confirmation, problem) => {
    expect(changePinProblem(current, next, confirmation)).toBe(problem);
  });

  it.each([
    ['12ab34', '1234'],
    ['12345678', '123456'],
    ['abc', ''],
  ])('keeps only up to six digits of %j', (typed, kept) => {
    expect(pinDigits(typed)).toBe(kept);
  });
});
