// The SQL bridge benchmark's page work, shared by the bench window's page and
// bench/sql_bridge.bench.mjs in Chromium through ridgeward-devhost. The same
// work as bench/sql_inprocess.cpp: the table filled with `rows` rows by one
// statement, `inserts` more single-row INSERT commands inside one
// transaction, then the whole table selected `selects` times. With `bridge`,
// each select is followed by the same bytes read back as a file.

// Commands go through `send(command, body, headers)`, which answers with the
// answer's text or fails with the refusal: the bench window passes its
// message handler, and without one they are POSTed to the test host with
// `headers` (its token) on each.
const postToHost = (headers) => async (command, body, extraHeaders) => {
  const answer = await fetch(`/ipc/${encodeURIComponent(command)}`, {
    method: 'POST',
    headers: { ...headers, ...extraHeaders },
    body,
  });
  if (!answer.ok) throw new Error(`${command}: ${await answer.text()}`);
  return answer.text();
};

export async function sqlBench({ rows, inserts, selects, bridge = false, headers = {}, send = postToHost(headers) }) {
  const invoke = async (command, args) =>
    JSON.parse(await send(command, JSON.stringify(args), { 'Content-Type': 'application/json' }));
  const db = await invoke('plugin:sql|load', { db: 'sqlite:bench.db' });
  const run = (query, values = []) => invoke('plugin:sql|execute', { db, query, values });
  await run('CREATE TABLE bench (id TEXT PRIMARY KEY, name TEXT, amount REAL, n INTEGER)');
  await run(
    `INSERT INTO bench SELECT 'row-' || n, 'Holding ' || n, 1000.5 + n, n FROM (WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < ${rows - 1}) SELECT n FROM c)`,
  );
  const insert = 'INSERT INTO bench (id, name, amount, n) VALUES ($1, $2, $3, $4)';
  let started = performance.now();
  await run('BEGIN');
  for (let i = rows; i < rows + inserts; i += 1) await run(insert, [`row-${i}`, `Holding ${i}`, 1000.5 + i, i]);
  await run('COMMIT');
  const insertMs = performance.now() - started;
  const select = () =>
    invoke('plugin:sql|select', { db, query: `SELECT * FROM bench WHERE n < ${rows} ORDER BY n`, values: [] });
  // The bridge without SQL: the same answer's bytes stored as a file and
  // read back through one command, answered and parsed as a select is.
  let file;
  if (bridge) {
    const folder = await invoke('plugin:path|resolve_directory', { directory: 14 });
    file = `${folder}/bench-answer.json`;
    await send('plugin:fs|write_file', new TextEncoder().encode(JSON.stringify(await select())), {
      'Content-Type': 'application/octet-stream',
      'X-Ridgeward-Path': encodeURIComponent(file),
      'X-Ridgeward-Options': '{}',
    });
  }
  const selectMs = [];
  const bridgeMs = [];
  let seen = 0;
  for (let i = 0; i < selects; i += 1) {
    started = performance.now();
    seen = (await select()).length;
    selectMs.push(performance.now() - started);
    if (!bridge) continue;
    started = performance.now();
    if ((await invoke('plugin:fs|read_file', { path: file })).length !== seen)
      throw new Error('the stored answer differs');
    bridgeMs.push(performance.now() - started);
  }
  return bridge ? { insertMs, selectMs, bridgeMs, rows: seen } : { insertMs, selectMs, rows: seen };
}
