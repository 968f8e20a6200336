// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterEach, describe, expect, it, vi } from 'vitest';

import { NAMED_ROOT_FAMILIES, namedFamiliesMissing, narrowRootFontStack } from './fontStack';

const WIDTHS: Record<string, number> = { monospace: 600, serif: 410, 'SF Pro': 455, Roboto: 452, 'Segoe UI': 448 };

/** The sample's width in a family list: that of its first installed family (the fallbacks always are). */
const widthWith = (installed: readonly string[]) => (families: string) => {
  const drawn = families
    .split(',')
    .map((family) => family.trim().replace(/'/g, ''))
    .find((family) => installed.includes(family) || family === 'monospace' || family === 'serif');
  return WIDTHS[drawn ?? 'serif']!;
};

afterEach(() => {
  vi.restoreAllMocks();
  document.documentElement.style.fontFamily = '';
});

describe('root font stack', () => {
  it('names the same families before sans-serif as the style sheet', () => {
    const sheet = readFileSync(join(import.meta.dirname, 'global.css'), 'utf8');
    const stack = /:root \{[^}]*?font-family:([^;]+);/s.exec(sheet)?.[1]?.replace(/\s+/g, ' ').trim();
    expect(stack).toBe(`${NAMED_ROOT_FAMILIES}, sans-serif`);
  });

  it.each([
    [[], true],
    [['SF Pro'], false],
    [['Roboto'], false],
    [['Segoe UI', 'Roboto'], false],
  ])('with %j installed, the named families are missing: %s', (installed, missing) => {
    expect(namedFamiliesMissing(widthWith(installed))).toBe(missing);
  });

  it.each([
    [[], 'sans-serif'],
    [['Roboto'], ''],
  ])('with %j installed, the root names %j and the sample is gone', (installed, family) => {
    const width = widthWith(installed);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return { width: width(this.style.fontFamily) } as DOMRect;
    });
    narrowRootFontStack();
    expect(document.documentElement.style.fontFamily).toBe(family);
    expect(document.body.childElementCount).toBe(0);
  });
});
