import { describe, expect, it } from 'vitest';

import { preloadInTurn } from './idlePreload';

/** An idle source the test drives: each idle moment is given by hand. */
function manualIdle() {
  const waiting: (() => void)[] = [];
  return {
    idle: (run: () => void) => void waiting.push(run),
    waiting: () => waiting.length,
    giveIdle: () => waiting.shift()?.(),
  };
}

/** A load that records its start and settles when the test says so. */
function heldLoad(name: string, started: string[]) {
  let settle!: () => void;
  const load = () => {
    started.push(name);
    return new Promise<void>((resolve) => (settle = resolve));
  };
  return { load, settle: () => settle() };
}

const turns = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('preloadInTurn', () => {
  it('starts each load in an idle moment of its own, only once the previous one has settled', async () => {
    const source = manualIdle();
    const started: string[] = [];
    const first = heldLoad('first', started);
    const second = heldLoad('second', started);
    const done = preloadInTurn([first.load, second.load], source.idle);

    expect(started).toEqual([]);
    source.giveIdle();
    await turns();
    expect(started).toEqual(['first']);
    // Still loading: no idle moment is asked for the next one yet.
    expect(source.waiting()).toBe(0);

    first.settle();
    await turns();
    expect(started).toEqual(['first']);
    source.giveIdle();
    await turns();
    expect(started).toEqual(['first', 'second']);
    second.settle();
    await expect(done).resolves.toBeUndefined();
  });
});
