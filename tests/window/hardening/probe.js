// What a hostile or careless page could send the window: every kind of
// request body from every kind of context, and every kind of message to its
// command channel. Each answer is reported as a console line "[probe] name value".
(async () => {
  const report = (name, value) => console.log(`[probe] ${name} ${JSON.stringify(value)}`);
  const command = `/ipc/${encodeURIComponent('plugin:app|version')}`;
  const version = (body, headers = {}) => fetch(command, { method: 'POST', body, headers });
  const answer = async (response) => [response.status, await response.text()];
  const wanted = ['content-type', 'x-frame-options', 'content-security-policy', 'x-content-type-options'];
  const headers = (response) => Object.fromEntries(wanted.map((name) => [name, response.headers.get(name)]));
  // Resolves with the first of the outcomes, or "no answer" after the deadline.
  const settle = (outcome) =>
    Promise.race([outcome, new Promise((done) => setTimeout(() => done('no answer'), 10000))]);
  const blocked = (failure) => ['blocked', String(failure)];
  // A message to the window's command channel of a realm: ['ok', answer] or ['refused', text].
  const message = (realm, value) => {
    const channel = realm.webkit && realm.webkit.messageHandlers && realm.webkit.messageHandlers.ridgeward;
    if (!channel) return Promise.resolve(['no channel']);
    try {
      return settle(
        channel.postMessage(value).then(
          (reply) => ['ok', reply instanceof Uint8Array ? [...reply] : reply],
          (failure) => ['refused', failure instanceof Error ? failure.message : String(failure)],
        ),
      );
    } catch (failure) {
      return Promise.resolve(['refused', String(failure)]);
    }
  };
  const versionMessage = (realm, body = '{}') => message(realm, { command: 'plugin:app|version', headers: {}, body });
  // A Blob body sent every way a realm can: fetch, XHR and its command channel.
  const blobBodies = async (realm) => {
    const viaFetch = await settle(
      realm
        .fetch(`${location.origin}${command}`, { method: 'POST', body: new realm.Blob(['{}']) })
        .then(answer, blocked),
    );
    const viaXhr = await settle(
      new Promise((done) => {
        const request = new realm.XMLHttpRequest();
        request.open('POST', `${location.origin}${command}`);
        request.onload = () => done([request.status, request.responseText]);
        request.onerror = () => done(blocked('XHR failed'));
        request.send(new realm.Blob(['{}']));
      }),
    );
    const viaChannel = await versionMessage(realm, new realm.Blob(['{}']));
    return [viaFetch, viaXhr, viaChannel];
  };

  try {
    // Script the policy refuses: an inline script added to the document, eval and Function.
    const inline = document.createElement('script');
    inline.textContent = 'window.inlineScriptRan = true;';
    document.body.append(inline);
    report('inline-script', window.inlineScriptRan === true);
    for (const [name, run] of [
      ['eval', () => eval('1 + 1')],
      ['function', () => new Function('return 1')()],
    ]) {
      try {
        run();
        report(name, 'ran');
      } catch (failure) {
        report(name, failure.name);
      }
    }

    // Every kind of request body fetch can send, each refused unread.
    const json = '{}';
    const kinds = {
      string: () => json,
      arrayBuffer: () => new TextEncoder().encode(json).buffer,
      typedArray: () => new TextEncoder().encode(json),
      blob: () => new Blob([json], { type: 'application/json' }),
      emptyBlob: () => new Blob([]),
      largeBlob: () => new Blob([' '.repeat(300000), json]),
      formData: () => {
        const form = new FormData();
        form.append('field', 'value');
        form.append('file', new Blob(['bytes']), 'name.bin');
        return form;
      },
      searchParams: () => new URLSearchParams({ a: '1' }),
    };
    for (const [kind, body] of Object.entries(kinds)) {
      report(`body-${kind}`, await version(body()).then(answer, blocked));
    }
    // A Blob body sent to a page file, not a command address.
    report(
      'body-page-file',
      await fetch('/index.html', { method: 'PUT', body: new Blob([json]) }).then(answer, blocked),
    );
    let streamed;
    try {
      const stream = new ReadableStream({
        start(controller) {
          controller.enqueue(new TextEncoder().encode(json));
          controller.close();
        },
      });
      streamed = await answer(await fetch(command, { method: 'POST', body: stream, duplex: 'half' }));
    } catch (failure) {
      streamed = ['refused by the web view', String(failure)];
    }
    report('body-stream', streamed);
    report(
      'body-xhr',
      await new Promise((done) => {
        const request = new XMLHttpRequest();
        request.open('POST', command);
        request.onload = () => done([request.status, request.responseText]);
        request.onerror = () => done('failed');
        request.send(new Blob(['{}']));
      }),
    );
    report(
      'body-beacon',
      (() => {
        try {
          return navigator.sendBeacon(command, new Blob(['{}']));
        } catch (failure) {
          return String(failure);
        }
      })(),
    );

    // The command channel: its own commands, and every message shape it must refuse.
    report('channel-version', await versionMessage(window));
    const shapes = {
      blob: { command: 'plugin:app|version', body: new Blob(['{}']) },
      file: { command: 'plugin:app|version', body: new File(['{}'], 'args.json') },
      typedArray: { command: 'plugin:app|version', body: new TextEncoder().encode('{}') },
      arrayBuffer: { command: 'plugin:app|version', body: new TextEncoder().encode('{}').buffer },
      number: { command: 'plugin:app|version', body: 7 },
      bytesBlob: { command: 'plugin:app|version', bytes: new Blob(['{}']) },
      bytesArray: { command: 'plugin:app|version', bytes: new Uint8Array(4) },
      bytesNotBase64: { command: 'plugin:app|version', bytes: 'e30*' },
      bodyAndBytes: { command: 'plugin:app|version', body: '{}', bytes: 'e30=' },
      noCommand: { body: '{}' },
      emptyCommand: { command: '', body: '{}' },
      headerNumber: { command: 'plugin:app|version', headers: { 'X-Ridgeward-Options': 1 }, body: '{}' },
      headerBlob: { command: 'plugin:app|version', headers: { 'X-Ridgeward-Options': new Blob(['{}']) }, body: '{}' },
      array: ['plugin:app|version', '{}'],
      text: 'plugin:app|version',
      blobMessage: new Blob(['{}']),
      notJson: { command: 'plugin:app|version', body: '[1' },
      unknown: { command: 'plugin:nope|x', body: '{}' },
    };
    const refusedShapes = {};
    for (const [shape, value] of Object.entries(shapes)) refusedShapes[shape] = await message(window, value);
    report('channel-shapes', refusedShapes);
    // Bytes there and back: a file of every byte value written and read.
    const [, folder] = await message(window, {
      command: 'plugin:path|resolve_directory',
      body: JSON.stringify({ directory: 14 }),
    });
    const file = `${JSON.parse(folder)}/bytes.bin`;
    const everyByte = btoa(String.fromCharCode(...Array.from({ length: 256 }, (_, i) => i)));
    const written = await message(window, {
      command: 'plugin:fs|write_file',
      headers: { 'X-Ridgeward-Path': encodeURIComponent(file), 'X-Ridgeward-Options': '{}' },
      bytes: everyByte,
    });
    const [readState, read] = await message(window, {
      command: 'plugin:fs|read_file',
      body: JSON.stringify({ path: file }),
    });
    const held = read && (await fetch(`/bridge-answers/${read.ticket}`, { cache: 'no-store' }));
    const heldBytes = held && held.ok ? new Uint8Array(await held.arrayBuffer()) : new Uint8Array(0);
    report('channel-bytes', [written, readState, btoa(String.fromCharCode(...heldBytes)) === everyByte]);

    // Blob bodies from code no page script reaches: workers and frames of every kind.
    const workerSource = `const channel = self.webkit && self.webkit.messageHandlers && self.webkit.messageHandlers.ridgeward;
      Promise.all([
        fetch('${location.origin}${command}', { method: 'POST', body: new Blob(['{}']) })
          .then(async (response) => [response.status, await response.text()], (failure) => ['blocked', String(failure)]),
        channel ? channel.postMessage({ command: 'plugin:app|version', body: new Blob(['{}']) }).then(() => ['ok'], (failure) => ['refused', String(failure)]) : ['no channel'],
      ])`;
    const fromWorker = (make, port) =>
      settle(
        new Promise((done) => {
          try {
            const worker = make();
            (port ? port(worker) : worker).onmessage = (event) => done(event.data);
            worker.onerror = (failure) => done([blocked(failure.message || 'error event')]);
          } catch (failure) {
            done([blocked(failure)]);
          }
        }),
      );
    const blobUrl = (source, type = 'text/javascript') => URL.createObjectURL(new Blob([source], { type }));
    // A worker of the page's own origin, from a page file, and from a blob: address.
    report('worker-same-origin', await fromWorker(() => new Worker('/worker.js')));
    report('worker-blob', await fromWorker(() => new Worker(blobUrl(`${workerSource}.then(postMessage);`))));
    report(
      'worker-shared',
      await fromWorker(
        () =>
          new SharedWorker(
            blobUrl(`onconnect = (event) => ${workerSource}.then((value) => event.ports[0].postMessage(value));`),
          ),
        (worker) => worker.port,
      ),
    );
    // Frames: their own fetch, XHR and channel, called by the page (their own script would be inline).
    const fromFrame = async (setUp) => {
      const frame = document.createElement('iframe');
      const loaded = new Promise((done) => frame.addEventListener('load', done, { once: true }));
      setUp(frame);
      document.body.append(frame);
      if (frame.src || frame.srcdoc) await settle(loaded);
      try {
        return await blobBodies(frame.contentWindow);
      } catch (failure) {
        return [blocked(failure)];
      } finally {
        frame.remove();
      }
    };
    report('frame-about-blank', await fromFrame(() => {}));
    report(
      'frame-srcdoc',
      await fromFrame((frame) => {
        frame.srcdoc = '<p>frame</p>';
      }),
    );
    report(
      'frame-blob',
      await fromFrame((frame) => {
        frame.src = blobUrl('<p>frame</p>', 'text/html');
      }),
    );
    report('main-frame', await blobBodies(window));

    // Page code that hooks what a page script could call (a hook on
    // Object.assign, an iterator on the headers it is given, an address
    // that names another target on its second reading) while it sends Blob
    // bodies: each is refused unread, and the channel still answers.
    const restore = [];
    const replace = (target, name, make) => {
      const before = Object.getOwnPropertyDescriptor(target, name);
      Object.defineProperty(target, name, { configurable: true, writable: true, value: make(before && before.value) });
      restore.push(() => (before ? Object.defineProperty(target, name, before) : delete target[name]));
    };
    replace(
      Object,
      'assign',
      (assign) =>
        function (...args) {
          return assign.apply(this, args);
        },
    );
    replace(
      Reflect,
      'apply',
      (apply) =>
        function (fn, self, args) {
          return apply(fn, self, args);
        },
    );
    const headersWithIterator = { 'Content-Type': 'application/json' };
    headersWithIterator[Symbol.iterator] = function* () {
      yield ['content-type', 'application/json'];
    };
    let reads = 0;
    const toggling = { toString: () => (reads++ % 2 === 0 ? '/index.html' : command) };
    let hooked;
    try {
      hooked = {
        assign: await version(new Blob(['{}']), { 'Content-Type': 'application/json' }).then(answer, blocked),
        iterator: await version(new Blob(['{}']), headersWithIterator).then(answer, blocked),
        toggling: [
          await fetch(toggling, { method: 'POST', body: new Blob(['{}']) }).then(answer, blocked),
          await fetch(toggling, { method: 'POST', body: new Blob(['{}']) }).then(answer, blocked),
        ],
        channel: await versionMessage(window),
        channelBlob: await versionMessage(window, new Blob(['{}'])),
      };
    } finally {
      for (const undo of restore.reverse()) undo();
    }
    report('hooks', hooked);

    // The headers the page sees, on a command, a refusal and a page file.
    report('headers-refusal', headers(await version(json)));
    report('headers-page', headers(await fetch('/')));
    // After all of it, the window still runs commands.
    report('alive', await versionMessage(window));

    // Leaving the origin: a new window, a link click, then the page itself.
    report('window-open', window.open('http://127.0.0.1:45678/opened') === null);
    document.getElementById('outside-link').click();
    report('navigating', true);
    location.href = 'http://127.0.0.1:45678/navigated';
  } catch (failure) {
    report('failure', String(failure));
  }
})();
