// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { glyphs } from './glyphs';
import { Icon } from './Icon';
import { ICON_MAP } from './iconMap';

afterEach(cleanup);

function markup(name: string, props: { size?: number; color?: string; className?: string } = {}): string {
  return render(<Icon name={name} {...props} />).container.innerHTML;
}

describe('ICON_MAP', () => {
  it('maps 96 names onto the 56 glyphs, each glyph used', () => {
    expect(Object.keys(ICON_MAP)).toHaveLength(96);
    expect(new Set(Object.values(ICON_MAP)).size).toBe(56);
    expect(new Set(Object.values(ICON_MAP))).toEqual(new Set(Object.values(glyphs)));
  });
});

describe('Icon', () => {
  it.each(['shield-check', '', 'toString', '__proto__', 'Dashboard'])('draws nothing for %j', (name) => {
    expect(markup(name)).toBe('');
  });

  it.each([
    ['eye-off', 'eye-slash'],
    ['close', 'xmark'],
    ['category-bonds', 'category-private-equity'],
  ])('draws the same glyph for the aliases %s and %s', (a, b) => {
    expect(markup(a)).not.toBe('');
    expect(markup(a)).toBe(markup(b));
  });

  it('draws every name as an svg', () => {
    for (const name of Object.keys(ICON_MAP)) {
      const { container, unmount } = render(<Icon name={name} />);
      expect(container.querySelector('svg'), name).not.toBeNull();
      unmount();
    }
  });

  it('applies size, colour and class', () => {
    const svg = render(<Icon name="dashboard" size={16} color="#ff0000" className="nav-icon" />).container
      .firstElementChild!;
    expect(svg.getAttribute('width')).toBe('16');
    expect(svg.getAttribute('height')).toBe('16');
    expect(svg.getAttribute('stroke')).toBe('#ff0000');
    expect(svg.classList.contains('nav-icon')).toBe(true);
  });

  it('inherits the text colour by default and is 24 px', () => {
    const svg = render(<Icon name="dashboard" />).container.firstElementChild!;
    expect(svg.getAttribute('stroke')).toBe('currentColor');
    expect(svg.getAttribute('width')).toBe('24');
  });

  it('fills the filled glyphs only', () => {
    const fill = (name: string) =>
      render(<Icon name={name} color="gold" />).container.firstElementChild!.getAttribute('fill');
    expect([fill('star-filled'), fill('star-outline'), fill('bookmark'), fill('bookmark-outline')]).toEqual([
      'gold',
      'none',
      'gold',
      'none',
    ]);
  });
});
