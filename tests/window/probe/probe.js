// The probe page's script, a file of its own since the window runs no inline script.
(async () => {
  const report = (name, value) => console.log(`[probe] ${name} ${JSON.stringify(value)}`);
  // The window's command channel: bytes go as Base64 text and come as a
  // ticket, read with a GET of the page's origin. Each answer as
  // ['ok', JSON text or bytes] or ['refused', error text].
  const base64 = (bytes) => {
    let binary = '';
    for (let at = 0; at < bytes.length; at += 8192) binary += String.fromCharCode(...bytes.subarray(at, at + 8192));
    return btoa(binary);
  };
  const heldAnswer = (ticket) => fetch(`/bridge-answers/${ticket}`, { cache: 'no-store' });
  const read = async (answer) => {
    if (typeof answer === 'string') return answer;
    const held = await heldAnswer(answer.ticket);
    if (!held.ok) throw new Error(await held.text());
    return new Uint8Array(await held.arrayBuffer());
  };
  const raw = (command, body, headers = { 'Content-Type': 'application/json' }) =>
    window.webkit.messageHandlers.ridgeward.postMessage(
      typeof body === 'string' ? { command, headers, body } : { command, headers, bytes: base64(body) },
    );
  const post = (command, body, headers) =>
    raw(command, body, headers)
      .then(read)
      .then(
        (answer) => ['ok', answer],
        (failure) => ['refused', failure instanceof Error ? failure.message : String(failure)],
      );
  const json = ([state, answer]) => [state, state === 'ok' ? JSON.parse(answer) : answer];
  const text = ([state, answer]) => [state, answer instanceof Uint8Array ? new TextDecoder().decode(answer) : answer];
  try {
    report('secure', window.isSecureContext && typeof crypto.randomUUID() === 'string' && !!crypto.subtle);
    report('os', window.__RIDGEWARD__ && window.__RIDGEWARD__.os ? window.__RIDGEWARD__.os.platform : null);
    report('stored', localStorage.getItem('probe'));
    localStorage.setItem('probe', 'kept');

    report('version', json(await post('plugin:app|version', '{}')));
    report('refused', await post('plugin:nope|x', '{}'));

    const [, folder] = json(await post('plugin:path|resolve_directory', JSON.stringify({ directory: 14 })));
    const write = (name, bytes) =>
      post('plugin:fs|write_file', bytes, {
        'Content-Type': 'application/octet-stream',
        'X-Ridgeward-Path': encodeURIComponent(`${folder}/${name}`),
        'X-Ridgeward-Options': '{}',
      });
    const readFile = (name) => post('plugin:fs|read_file', JSON.stringify({ path: `${folder}/${name}` }));
    const same = (a, b) => a instanceof Uint8Array && a.length === b.length && a.every((byte, i) => byte === b[i]);
    const bytes = new Uint8Array(300000).map((_, i) => i % 251);
    const [written] = await write('probe.bin', bytes);
    report('write', written);
    const [, back] = await readFile('probe.bin');
    report('read', same(back, bytes));
    // Answers of every byte value, of none, and of several megabytes come back as they are.
    const answers = {
      everyByte: Uint8Array.from({ length: 256 }, (_, i) => i),
      empty: new Uint8Array(0),
      large: new Uint8Array(6 << 20).map((_, i) => (i * 7 + (i >> 16)) & 255),
    };
    const identical = {};
    for (const [name, sent] of Object.entries(answers)) {
      const [state] = await write(`${name}.bin`, sent);
      const [readState, got] = await readFile(`${name}.bin`);
      identical[name] = [state, readState, same(got, sent)];
    }
    report('identical', identical);
    // A ticket reads its answer once; a used or an unknown one is refused.
    const { ticket } = await raw('plugin:fs|read_file', JSON.stringify({ path: `${folder}/everyByte.bin` }));
    const tickets = {};
    for (const [name, asked] of [
      ['first', ticket],
      ['again', ticket],
      ['unknown', '0123456789abcdef0123456789abcdef'],
    ]) {
      const held = await heldAnswer(asked);
      tickets[name] = [held.status, held.ok ? (await held.arrayBuffer()).byteLength : await held.text()];
    }
    report('tickets', tickets);
    report(
      'readLimit',
      await post('plugin:fs|read_file', JSON.stringify({ path: `${folder}/probe.bin`, maxBytes: 1000 })),
    );

    window.__RIDGEWARD__.deliver = async (id, event, payload) => {
      report('event', [id, event, payload]);
      if (event === 'menu-event') {
        // A statement that never ends, left running: the window must still close.
        const db = 'sqlite:probe.db';
        const [loaded] = await post('plugin:sql|load', JSON.stringify({ db }));
        const query = 'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c';
        void post('plugin:sql|select', JSON.stringify({ db, query, values: [] }));
        report('endless', loaded);
      }
      if (event !== 'file-drop' || payload.kind !== 'drop') return;
      // A dropped file is readable for the rest of the run.
      report('dropped', text(await post('plugin:fs|read_file', JSON.stringify({ path: payload.paths[0] }))));
    };
    await post('plugin:event|listen', JSON.stringify({ event: 'window-focus', handler: 8 }));
    await post('plugin:event|listen', JSON.stringify({ event: 'file-drop', handler: 9 }));
    const [, listening] = json(await post('plugin:event|listen', JSON.stringify({ event: 'menu-event', handler: 7 })));
    report('listening', listening);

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
