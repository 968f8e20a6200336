import { createHmac } from 'node:crypto';
import { describe, expect, it } from 'vitest';

import {
  calculateLockoutRemaining,
  hashPin,
  LOCKOUT_DURATION_SECONDS,
  isSequentialPin,
  pinChecksMatch,
  validatePin,
} from './pin';

describe('validatePin', () => {
  it.each([
    ['', 'PIN is required'],
    ['12a4', 'PIN must contain only digits'],
    [' 1234', 'PIN must contain only digits'],
    ['12345a', 'PIN must contain only digits'],
    ['123', 'PIN must be at least 4 digits'],
    ['1234567', 'PIN must be at most 6 digits'],
    ['1111111', 'PIN must be at most 6 digits'],
    ['0000', 'PIN cannot be all the same digit'],
    ['1234', 'PIN cannot be a sequential number'],
    ['4321', 'PIN cannot be a sequential number'],
    ['456789', 'PIN cannot be a sequential number'],
    ['1357', null],
    ['8901', null],
    ['135790', null],
  ])('%j gives %j', (pin, message) => {
    expect(validatePin(pin)).toBe(message);
  });

  it.each([
    ['3456', true],
    ['6543', true],
    ['8901', false],
    ['1098', false],
    ['1235', false],
  ])('isSequentialPin(%j) is %j (no wrap from 9 to 0)', (pin, sequential) => {
    expect(isSequentialPin(pin)).toBe(sequential);
  });
});

describe('calculateLockoutRemaining', () => {
  const start = 1_700_000_000_000;
  it('locks out for 30 s', () => {
    expect(LOCKOUT_DURATION_SECONDS).toBe(30);
  });

  it.each([
    ['no start', null, start, 0],
    ['a zero start', 0, start, 0],
    ['a non-finite start', Number.NaN, start, 0],
    ['the start itself', start, start, LOCKOUT_DURATION_SECONDS],
    ['0.4 s in (a part-second counts whole)', start, start + 400, 30],
    ['29.5 s in', start, start + 29_500, 1],
    ['30 s in', start, start + 30_000, 0],
    ['an hour later', start, start + 3_600_000, 0],
    ['a clock set back two days', start, start - 2 * 86_400_000, 30],
  ])('%s', (_case, lockoutStart, now, remaining) => {
    expect(calculateLockoutRemaining(lockoutStart, now)).toBe(remaining);
  });
});

describe('hashPin', () => {
  const salt = 'AAECAwQFBgcICQoLDA0ODw==';

  it('is the HMAC of the check text under the PIN-derived key, not a fast hash of the PIN', async () => {
    // deriveKey('1357', salt) is a known vector of the field cipher.
    const key = Buffer.from('e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2', 'hex');
    const expected = createHmac('sha256', key).update('ridgeward-pin-check').digest('hex');
    expect(await hashPin('1357', salt)).toBe(expected);
  });

  it('depends on both PIN and salt', async () => {
    const otherSalt = 'EBESExQVFhcYGRobHB0eHw==';
    const [a, again, longer, salted] = await Promise.all([
      hashPin('1357', salt),
      hashPin('1357', salt),
      hashPin('13579', salt),
      hashPin('1357', otherSalt),
    ]);
    expect(a).toMatch(/^[0-9a-f]{64}$/);
    expect(again).toBe(a);
    expect(new Set([a, longer, salted]).size).toBe(3);
  });

  it.each([
    ['abc', 'abc', true],
    ['abc', 'abd', false],
    ['abc', 'ab', false],
    ['', '', true],
  ])('pinChecksMatch(%j, %j) is %j', (a, b, same) => {
    expect(pinChecksMatch(a, b)).toBe(same);
  });
});
