// The floor page's script, a file of its own since the window runs no inline script.
const report = (name, value) => console.log(`[bench] ${name} ${JSON.stringify(value)}`);
// The frame after the first one has been handed to the compositor.
requestAnimationFrame(() => requestAnimationFrame(() => report('painted', true)));

// One command over the window's message handler, as the page's bridge sends
// it: JSON arguments as text, bytes as Base64 text, both ways.
const send = (command, message, headers = { 'Content-Type': 'application/json' }) =>
  window.webkit.messageHandlers.ridgeward.postMessage({ command, headers, ...message }).catch((failure) => {
    throw new Error(`${command}: ${failure instanceof Error ? failure.message : String(failure)}`);
  });
const invoke = async (command, args) => {
  const answer = await send(command, { body: JSON.stringify(args) });
  const text = typeof answer === 'string' ? answer : new TextDecoder().decode(Uint8Array.from(atob(answer.bytes), (char) => char.charCodeAt(0)));
  return JSON.parse(text);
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
  // The answer is ASCII JSON, so its text is its own one-byte-per-character binary form.
  await send('plugin:fs|write_file', { bytes: btoa(JSON.stringify(await select())) }, {
    'Content-Type': 'application/octet-stream',
    'X-Ridgeward-Path': encodeURIComponent(file),
    'X-Ridgeward-Options': '{}',
  });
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
