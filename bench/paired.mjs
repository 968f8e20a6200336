// Interleaved paired runs: ours, then the floor, then ours again, and so on,
// so that a machine busy with other work slows both sides alike. Each run
// answers an object of named figures (milliseconds, KiB, ...); for every
// figure the report gives ours, the floor and the ratio ours / floor of each
// pair, each as median with minimum and maximum.

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

/** A figure's median with its minimum and maximum, to `digits` decimals and followed by `unit`. */
const shown = (s, digits, unit) =>
  `${s.median.toFixed(digits)}${unit} (min ${s.min.toFixed(digits)}, max ${s.max.toFixed(digits)})`;

/**
 * Prints one line per figure of runs already made in pairs (mine[i] and
 * base[i] one after the other). `figures` maps each figure's name to its
 * label, unit and decimals.
 */
export function reportPairs({ title, mine, base, figures }) {
  console.log(`${title}, ${mine.length} interleaved pairs (median, min, max):`);
  for (const [name, { label, unit = ' ms', digits = 1 }] of Object.entries(figures)) {
    const a = stats(mine.map((run) => run[name]));
    const b = stats(base.map((run) => run[name]));
    const ratio = stats(mine.map((run, i) => run[name] / base[i][name]));
    console.log(
      `  ${label}: ours ${shown(a, digits, unit)}, floor ${shown(b, digits, unit)}, ratio ${shown(ratio, 2, 'x')}`,
    );
  }
}

/** Runs `pairs` pairs of ours() and floor() and prints one line per figure. */
export async function pairedRuns({ title, pairs, ours, floor, figures }) {
  const mine = [];
  const base = [];
  for (let i = 0; i < pairs; i += 1) {
    mine.push(await ours(i));
    base.push(await floor(i));
  }
  reportPairs({ title, mine, base, figures });
  return { ours: mine, floor: base };
}

export { shown, stats };
