import { describe, expect, it } from 'vitest';

import {
  buildVersionCheckUrl,
  compareVersions,
  parseVersionParts,
  shouldPerformCheck,
  VERSION_CHECK_INTERVAL_MS,
  versionPlatformFor,
  VersionResponseSchema,
} from './versionService';

describe('compareVersions', () => {
  it.each([
    ['1.14.0', '1.15.0', -1],
    ['1.14.0', '1.14', 0],
    ['2.0.0', '1.99.99', 1],
    ['1.14.0', '', 1],
    ['1.14.0', 'abc', 1],
    ['0.0.0', '0-beta.0.0', 0],
    ['1.2.3.9', '1.2.3.1', 0],
    ['1.10.0', '1.9.0', 1],
  ])('%s vs %s gives %i', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe('VersionResponseSchema', () => {
  it.each([
    ['minimal reply', { version: '1.15.0', platform: 'windows' }, true],
    ['with an absolute updateUrl', { version: '1.15.0', platform: 'default', updateUrl: 'https://x.test/d' }, true],
    ['extra keys', { version: '1.15.0', platform: 'macos', notes: 'fixes' }, true],
    ['unknown platform', { version: '1.15.0', platform: 'linux' }, false],
    ['empty version', { version: '', platform: 'windows' }, false],
    ['missing version', { platform: 'windows' }, false],
    ['null updateUrl', { version: '1.15.0', platform: 'windows', updateUrl: null }, false],
    ['empty updateUrl', { version: '1.15.0', platform: 'windows', updateUrl: '' }, false],
    ['relative updateUrl', { version: '1.15.0', platform: 'windows', updateUrl: '/download' }, false],
    ['not an object', ['1.15.0'], false],
  ])('%s', (_name, reply, valid) => {
    expect(VersionResponseSchema.safeParse(reply).success).toBe(valid);
  });

  it('keeps extra keys in the parsed reply', () => {
    const parsed = VersionResponseSchema.parse({ version: '2.0.0', platform: 'ios', notes: ['a'] });
    expect(parsed).toEqual({ version: '2.0.0', platform: 'ios', notes: ['a'] });
  });
});

describe('buildVersionCheckUrl', () => {
  it('joins base, slugs and the encoded platform', () => {
    const url = buildVersionCheckUrl('win dows&x', {
      baseUrl: 'https://u.test',
      appSlug: 'ridgeward',
      envSlug: 'production',
    });
    expect(url).toBe('https://u.test/api/v1/ridgeward/production/version?platform=win%20dows%26x');
  });
});

describe('parseVersionParts', () => {
  it.each<[string | null | undefined, [number, number, number]]>([
    [undefined, [0, 0, 0]],
    [null, [0, 0, 0]],
    ['  ', [0, 0, 0]],
    ['1.14.0', [1, 14, 0]],
    ['2', [2, 0, 0]],
    ['1.0-beta.3', [1, 0, 3]],
    ['1.2.3.4', [1, 2, 3]],
  ])('%j gives %j', (text, parts) => {
    expect(parseVersionParts(text)).toEqual(parts);
  });
});

describe('shouldPerformCheck', () => {
  it('checks at most once an hour', () => {
    expect(VERSION_CHECK_INTERVAL_MS).toBe(3_600_000);
  });

  it.each([
    [null, true],
    [1_000_000 - VERSION_CHECK_INTERVAL_MS + 1, false],
    [1_000_000 - VERSION_CHECK_INTERVAL_MS, true],
  ])('last check %s -> %s', (last, expected) => {
    expect(shouldPerformCheck(last, 1_000_000)).toBe(expected);
  });
});

describe('versionPlatformFor', () => {
  it.each([
    ['windows', 'windows'],
    ['Win32', 'windows'],
    ['macos', 'macos'],
    ['MacIntel', 'macos'],
    ['linux', 'default'],
    ['Linux x86_64', 'default'],
    [undefined, 'default'],
  ])('%s -> %s', (platform, expected) => {
    expect(versionPlatformFor(platform)).toBe(expected);
  });
});
