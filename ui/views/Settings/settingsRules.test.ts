import { describe, expect, it } from 'vitest';

import { changePinProblem, pinDigits } from './changePinRules';
import { percentageToRate, rateToPercentText } from './taxRateText';

describe('typed tax-rate percentages', () => {
  it.each([
    ['15', 0.15],
    ['12.5%', 0.125],
    ['  7', 0.07],
    ['1e1', 0.1],
    ['100', 1],
    ['0', 0],
    ['150', null],
    ['-1', null],
    ['', null],
    ['abc', null],
    ['Infinity', null],
  ])('%j is taken as %s', (text, rate) => {
    const taken = percentageToRate(text);
    if (rate === null) expect(taken).toBeNull();
    else expect(taken).toBeCloseTo(rate, 12);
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
