import { describe, expect, it } from 'vitest';

import { compareItems, compareOrderKeys, orderKeyOf } from './itemOrder';

const item = (category: string, description: string) => ({ category, description });

describe('order keys', () => {
  it.each([
    ['the category first', item('CASH', 'Zeta'), item('STOCKS', 'Alpha')],
    ['then the description', item('CASH', 'Holding 10'), item('CASH', 'Holding 9')],
    ['a prefix before its longer text', item('CASH', 'Car'), item('CASH', 'Carpet')],
    ['equal items tie', item('CASH', 'Même'), item('CASH', 'Même')],
    ['a wide text by its code points', item('CASH', 'Caf\u00e9'), item('CASH', 'Cafe')],
    ['a text above U+FFFF after one in U+E000..U+FFFF', item('CASH', '\u{1F600} fund'), item('CASH', '\uFF21 fund')],
    ['a surrogate against plain text', item('CASH', 'a\u{10000}'), item('CASH', 'a\uD7FF')],
    ['a category above U+FFFF', item('\u{1F4B0}', 'x'), item('\uE000', 'x')],
  ])('order as the items themselves do: %s', (_case, a, b) => {
    const byKey = Math.sign(
      compareOrderKeys(orderKeyOf(a.category, a.description), orderKeyOf(b.category, b.description)),
    );
    expect(byKey).toBe(Math.sign(compareItems(a, b, (i) => i.description)));
    expect(-byKey || 0).toBe(Math.sign(compareItems(b, a, (i) => i.description)) || 0);
  });
});
