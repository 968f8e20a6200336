// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterEach, describe, expect, it, vi } from 'vitest';

import { NAMED_ROOT_FAMILIES, namedFamiliesMissing, narrowRootFontStack } from './fontStack';

/** A 2D context whose text takes the width of the first installed family of its font. */
function measuringContext(installed: readonly string[]) {
  const widths: Record<string, number> = { monospace: 600, serif: 410, 'SF Pro': 455, Roboto: 452, 'Segoe UI': 448 };
  const context = {
    font: '',
    measureText: () => {
      const families = context.font
        .replace(/^\S+ /, '')
        .split(',')
        .map((family) => family.trim().replace(/'/g, ''));
      const drawn = families.find(
        (family) => installed.includes(family) || family === 'monospace' || family === 'serif',
      );
      return { width: widths[drawn ?? 'serif']! } as TextMetrics;
    },
  };
  return context;
}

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
    expect(namedFamiliesMissing(measuringContext(installed))).toBe(missing);
  });

  it.each([
    [[], 'sans-serif'],
    [['Roboto'], ''],
  ])('with %j installed, the root names %j', (installed, family) => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(
      measuringContext(installed) as unknown as CanvasRenderingContext2D,
    );
    narrowRootFontStack();
    expect(document.documentElement.style.fontFamily).toBe(family);
  });

  it('leaves the stack as it is where the page cannot measure text', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    narrowRootFontStack();
    expect(document.documentElement.style.fontFamily).toBe('');
  });
});
