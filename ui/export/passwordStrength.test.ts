import { describe, expect, it } from 'vitest';

import { calculatePasswordStrength, getPasswordStrengthLabel, passwordLengthError } from './passwordStrength';

describe('calculatePasswordStrength', () => {
  it.each([
    ['', 'weak', 'empty'],
    ['Ab1!xy', 'weak', 'six characters, whatever they mix'],
    ['abcdefgh', 'fair', 'eight lower-case letters score 2'],
    ['abcdefgH', 'fair', 'and an upper-case letter score 3'],
    ['Abcdefg1', 'good', 'and a digit score 4'],
    ['Abcdef1!xy', 'good', 'ten mixed characters score 5'],
    ['Abcdef1!xyzwq', 'strong', 'thirteen mixed characters score 6'],
    ['abcdefghijklmnop', 'good', 'sixteen lower-case letters score 4'],
    ['\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9', 'fair', 'letters outside ASCII count as symbols'],
  ])('%j is %s (%s)', (password, strength) => {
    expect(calculatePasswordStrength(password)).toBe(strength);
  });
});

describe('getPasswordStrengthLabel', () => {
  it.each([
    ['weak', 'Weak'],
    ['fair', 'Fair'],
    ['good', 'Good'],
    ['strong', 'Strong'],
    ['toString', 'Weak'],
  ])('%s reads %s', (strength, label) => expect(getPasswordStrengthLabel(strength)).toBe(label));
});

describe('passwordLengthError', () => {
  it.each([
    ['', undefined],
    ['12345', 'Password must be at least 6 characters'],
    ['123456', undefined],
    ['x'.repeat(11), 'Password must be no more than 10 characters'],
  ])('%j', (value, error) => expect(passwordLengthError(value, 6, 10)).toBe(error));
});
