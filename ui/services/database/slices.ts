// Long list work in slices: a read of tens of thousands of items decrypts,
// sorts and maps them in steps of a few milliseconds, and between two steps
// the page handles input and paints, so no read freezes the window.

import { yieldToPage } from '../../shared/yieldToPage';

/** The longest a slice runs before the page gets its turn. */
const SLICE_MS = 12;

/** Answers a function to call between steps: it yields to the page once the slice has run its time. */
export function slicePacer(now: () => number = () => performance.now()): () => Promise<void> {
  let sliceStart = now();
  return async () => {
    if (now() - sliceStart < SLICE_MS) return;
    await yieldToPage();
    sliceStart = now();
  };
}

/** Items sorted per run of this many, then merged: each sort or merge step is short. */
const RUN_LENGTH = 512;

/** One stable merge of two adjacent sorted runs of `from` into `into`. */
function mergeRuns<T>(
  from: readonly T[],
  into: T[],
  start: number,
  middle: number,
  end: number,
  compare: (a: T, b: T) => number,
): void {
  let left = start;
  let right = middle;
  for (let at = start; at < end; at += 1) {
    // A tie takes the left run's item: the merge keeps the order of equal items.
    if (left < middle && (right >= end || compare(from[left]!, from[right]!) <= 0)) into[at] = from[left++]!;
    else into[at] = from[right++]!;
  }
}

/**
 * The items in the order `compare` gives, ties in their given order (as a
 * stable sort), sorted in runs that are then merged pairwise, with `pace`
 * called between the steps. Sorts a copy; the given list stays.
 */
export async function sortInSlices<T>(
  items: readonly T[],
  compare: (a: T, b: T) => number,
  pace: () => Promise<void>,
): Promise<T[]> {
  let from = [...items];
  for (let start = 0; start < from.length; start += RUN_LENGTH) {
    const run = from.slice(start, start + RUN_LENGTH).sort(compare);
    for (let i = 0; i < run.length; i += 1) from[start + i] = run[i]!;
    await pace();
  }
  let into = new Array<T>(from.length);
  for (let width = RUN_LENGTH; width < from.length; width *= 2) {
    for (let start = 0; start < from.length; start += 2 * width) {
      const middle = Math.min(start + width, from.length);
      const end = Math.min(start + 2 * width, from.length);
      mergeRuns(from, into, start, middle, end, compare);
      await pace();
    }
    [from, into] = [into, from];
  }
  return from;
}
