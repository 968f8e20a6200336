import { describe, expect, it } from 'vitest';

import { compareItems, itemComparator } from './itemOrder';

type Item = { id: number; category: string; description: string };

const items = (rows: [string, string][]): Item[] =>
  rows.map(([category, description], id) => ({ id, category, description }));

const ids = (list: Item[]) => list.map((item) => item.id);

describe('itemComparator', () => {
  it.each([
    [
      'ASCII texts with ties and case',
      items([
        ['STOCKS', 'b'],
        ['CASH', 'zeta'],
        ['STOCKS', 'B'],
        ['CASH', 'alpha'],
        ['STOCKS', 'b'],
        ['STOCKS', 'b2'],
      ]),
    ],
    [
      'accented and CJK texts below U+D800',
      items([
        ['CASH', 'é'],
        ['CASH', 'e'],
        ['CASH', '上海'],
        ['CASH', 'ü'],
      ]),
    ],
    [
      'a full-width sign beside an emoji, whose units disagree with their code points',
      items([
        ['CASH', '\u{1F600} emoji'],
        ['CASH', '\uFF01 full-width'],
        ['CASH', 'a'],
        ['CASH', '\uE000 private'],
      ]),
    ],
  ])('sorts %s as compareItems does, ties in their order', (_case, list) => {
    const byCodePoints = [...list].sort((a, b) => compareItems(a, b, (item) => item.description));

    const sorted = [...list].sort(itemComparator(list, (item) => item.description));

    expect(ids(sorted)).toEqual(ids(byCodePoints));
  });

  it('puts the full-width sign before the emoji, as code points order them', () => {
    const list = items([
      ['CASH', '\u{1F600}'],
      ['CASH', '\uFF01'],
    ]);

    expect(ids([...list].sort(itemComparator(list, (item) => item.description)))).toEqual([1, 0]);
  });
});
