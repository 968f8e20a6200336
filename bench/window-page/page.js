// The floor page's script, a file of its own since the window runs no inline script.
import { sqlBench } from './sqlBench.js';

const report = (name, value) => console.log(`[bench] ${name} ${JSON.stringify(value)}`);
// The frame after the first one has been handed to the compositor.
requestAnimationFrame(() => requestAnimationFrame(() => report('painted', true)));

// bench/sql_bridge.bench.mjs reads these figures; it expects this work.
sqlBench({ rows: 10_000, inserts: 500, selects: 5, bridge: true }).then(
  (figures) => report('sql', figures),
  (failure) => report('failure', String(failure)),
);
