// The probe page's script, a file of its own since the window runs no inline script.
(async () => {
  const report = (name, value) => console.log(`[probe] ${name} ${JSON.stringify(value)}`);
  const post = (command, body, headers = { 'Content-Type': 'application/json' }) =>
    fetch(`/ipc/${encodeURIComponent(command)}`, { method: 'POST', body, headers });
  try {
    report('secure', window.isSecureContext && typeof crypto.randomUUID() === 'string' && !!crypto.subtle);
    report('os', window.__RIDGEWARD__ && window.__RIDGEWARD__.os ? window.__RIDGEWARD__.os.platform : null);
    report('stored', localStorage.getItem('probe'));
    localStorage.setItem('probe', 'kept');

    let answer = await post('plugin:app|version', '{}');
    report('version', [answer.status, await answer.json()]);
    answer = await post('plugin:nope|x', '{}');
    report('refused', [answer.status, await answer.text()]);

    const folder = await (await post('plugin:path|resolve_directory', JSON.stringify({ directory: 14 }))).json();
    const bytes = new Uint8Array(300000).map((_, i) => i % 251);
    answer = await post('plugin:fs|write_file', bytes, {
      'Content-Type': 'application/octet-stream',
      'X-Ridgeward-Path': encodeURIComponent(`${folder}/probe.bin`),
      'X-Ridgeward-Options': '{}',
    });
    report('write', answer.status);
    const back = new Uint8Array(await (await post('plugin:fs|read_file', JSON.stringify({ path: `${folder}/probe.bin` }))).arrayBuffer());
    report('read', back.length === bytes.length && back.every((b, i) => b === bytes[i]));
    answer = await post('plugin:fs|read_file', JSON.stringify({ path: `${folder}/probe.bin`, maxBytes: 1000 }));
    report('readLimit', [answer.status, await answer.text()]);

    window.__RIDGEWARD__.deliver = async (id, event, payload) => {
      report('event', [id, event, payload]);
      if (event === 'menu-event') {
        // A statement that never ends, left running: the window must still close.
        const db = 'sqlite:probe.db';
        const loaded = await post('plugin:sql|load', JSON.stringify({ db }));
        const query = 'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c';
        void post('plugin:sql|select', JSON.stringify({ db, query, values: [] }));
        report('endless', loaded.status);
      }
      if (event !== 'file-drop' || payload.kind !== 'drop') return;
      // A dropped file is readable for the rest of the run.
      const dropped = await post('plugin:fs|read_file', JSON.stringify({ path: payload.paths[0] }));
      report('dropped', [dropped.status, await dropped.text()]);
    };
    await post('plugin:event|listen', JSON.stringify({ event: 'window-focus', handler: 8 }));
    await post('plugin:event|listen', JSON.stringify({ event: 'file-drop', handler: 9 }));
    answer = await post('plugin:event|listen', JSON.stringify({ event: 'menu-event', handler: 7 }));
    report('listening', await answer.json());

    // Round trips for the benchmark; the smoke test closes the window
    // before they end. WebKit coarsens its clock, so only the total counts.
    const calls = 10000;
    const started = performance.now();
    for (let i = 0; i < calls; i++) await post('plugin:app|version', '{}');
    report('roundtrip', { calls, totalMs: performance.now() - started });
  } catch (failure) {
    report('failure', String(failure));
  }
})();
