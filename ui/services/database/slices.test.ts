import { describe, expect, it } from 'vitest';

import { slicePacer, sortInSlices } from './slices';

// Items whose keys tie often, tagged with their place, so that a stable order shows.
function items(count: number): { key: number; at: number }[] {
  return Array.from({ length: count }, (_, at) => ({ key: (at * 7919) % 13, at }));
}

const byKey = (a: { key: number }, b: { key: number }) => a.key - b.key;

describe('sortInSlices', () => {
  it.each([0, 1, 511, 512, 513, 1500, 4097])(
    'orders %i items as a stable sort does, pacing between its steps',
    async (count) => {
      const given = items(count);
      let paces = 0;
      const sorted = await sortInSlices(given, byKey, () => {
        paces += 1;
        return Promise.resolve();
      });
      expect(sorted).toEqual([...given].sort(byKey));
      expect(given).toEqual(items(count));
      expect(paces).toBeGreaterThanOrEqual(Math.ceil(count / 512));
    },
  );
});

describe('slicePacer', () => {
  it.each([
    ['within the slice, without giving the page a turn', 5, ['paced']],
    ['once the slice has run its time, after the page had its turn', 50, ['task', 'paced']],
  ])('goes on %s', async (_case, elapsedMs, expected) => {
    let clock = 0;
    const pace = slicePacer(() => clock);
    clock = elapsedMs;
    const order: string[] = [];
    setTimeout(() => order.push('task'), 0);
    await pace().then(() => order.push('paced'));
    expect(order).toEqual(expected);
  });
});
