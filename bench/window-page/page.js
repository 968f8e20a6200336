// The floor page's script, a file of its own since the window runs no inline script.
const report = (name, value) => console.log(`[bench] ${name} ${JSON.stringify(value)}`);
// The frame after the first one has been handed to the compositor.
requestAnimationFrame(() => requestAnimationFrame(() => report('painted', true)));

const invoke = async (command, args) => {
  const answer = await fetch(`/ipc/${encodeURIComponent(command)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  if (!answer.ok) throw new Error(`${command}: ${await answer.text()}`);
  return answer.json();
};

// The same work as bench/sql_inprocess.cpp: the table filled with
// `rows` rows by one statement, `inserts` more single-row INSERT
// commands inside one transaction, then the whole table selected a few
// times, each select followed by the same bytes read back as a file.
async function sqlBench(rows, inserts, selects) {
  const db = await invoke('plugin:sql|load', { db: 'sqlite:bench.db' });
  const run = (query, values = []) => invoke('plugin:sql|execute', { db, query, values });
  await run('CREATE TABLE bench (id TEXT PRIMARY KEY, name TEXT, amount REAL, n INTEGER)');
  await run(`INSERT INTO bench SELECT 'row-' || n, 'Holding ' || n, 1000.5 + n, n FROM (WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < ${rows - 1}) SELECT n FROM c)`);
  const insert = 'INSERT INTO bench (id, name, amount, n) VALUES ($1, $2, $3, $4)';
  let started = performance.now();
  await run('BEGIN');
  for (let i = rows; i < rows + inserts; i += 1) await run(insert, [`row-${i}`, `Holding ${i}`, 1000.5 + i, i]);
  await run('COMMIT');
  const insertMs = performance.now() - started;
  const select = () => invoke('plugin:sql|select', { db, query: `SELECT * FROM bench WHERE n < ${rows} ORDER BY n`, values: [] });
  // The bridge without SQL: the same answer's bytes stored as a file and
  // read back through one command, answered and parsed as a select is.
  const folder = await invoke('plugin:path|resolve_directory', { directory: 14 });
  const file = `${folder}/bench-answer.json`;
  const stored = await fetch(`/ipc/${encodeURIComponent('plugin:fs|write_file')}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/octet-stream', 'X-Ridgeward-Path': encodeURIComponent(file), 'X-Ridgeward-Options': '{}' },
    body: new TextEncoder().encode(JSON.stringify(await select())),
  });
  if (!stored.ok) throw new Error(`write_file: ${await stored.text()}`);
  const selectMs = [];
  const bridgeMs = [];
  let seen = 0;
  for (let i = 0; i < selects; i += 1) {
    started = performance.now();
    seen = (await select()).length;
    selectMs.push(performance.now() - started);
    started = performance.now();
    if ((await invoke('plugin:fs|read_file', { path: file })).length !== seen) throw new Error('the stored answer differs');
    bridgeMs.push(performance.now() - started);
  }
  return { insertMs, selectMs, bridgeMs, rows: seen };
}

sqlBench(10000, 500, 5).then(
  (figures) => report('sql', figures),
  (failure) => report('failure', String(failure)),
);
