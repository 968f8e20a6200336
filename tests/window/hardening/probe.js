// What a hostile or careless page could send the window; each answer is
// reported as a console line "[probe] name value".
(async () => {
  const report = (name, value) => console.log(`[probe] ${name} ${JSON.stringify(value)}`);
  const command = `/ipc/${encodeURIComponent('plugin:app|version')}`;
  const version = (body, headers = {}) => fetch(command, { method: 'POST', body, headers });
  const answer = async (response) => [response.status, await response.text()];
  const wanted = ['content-type', 'x-frame-options', 'content-security-policy', 'x-content-type-options'];
  const headers = (response) => Object.fromEntries(wanted.map((name) => [name, response.headers.get(name)]));
  // What the window refuses before it reads a body: a Blob with the marker set by hand.
  const marked = { 'X-Ridgeward-Body': 'plain' };
  // Resolves with the first of the outcomes, or "no answer" after the deadline.
  const settle = (outcome) =>
    Promise.race([outcome, new Promise((done) => setTimeout(() => done('no answer'), 10000))]);
  const blocked = (failure) => ['blocked', String(failure)];

  try {
    // Script the policy refuses: an inline script added to the document, eval and Function.
    const inline = document.createElement('script');
    inline.textContent = 'window.inlineScriptRan = true;';
    document.body.append(inline);
    report('inline-script', window.inlineScriptRan === true);
    for (const [name, run] of [['eval', () => eval('1 + 1')], ['function', () => new Function('return 1')()]]) {
      try {
        run();
        report(name, 'ran');
      } catch (failure) {
        report(name, failure.name);
      }
    }

    // Every kind of request body fetch can send.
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
      report(`body-${kind}`, await version(body()).then(answer, (failure) => ['refused', String(failure)]));
    }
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
    report('body-xhr', await new Promise((done) => {
      const request = new XMLHttpRequest();
      request.open('POST', command);
      request.onload = () => done([request.status, request.responseText]);
      request.onerror = () => done('failed');
      request.send(new Blob(['{}']));
    }));
    report('body-beacon', navigator.sendBeacon(command, new Blob(['{}'])));

    // A marked Blob from code the page script does not reach.
    const workerSource = `fetch('${location.origin}${command}', { method: 'POST', body: new Blob(['{}']), headers: ${JSON.stringify(marked)} })
      .then(async (response) => [response.status, await response.text()], (failure) => ['failed', String(failure)])`;
    const fromWorker = (make, port) =>
      settle(new Promise((done) => {
        try {
          const worker = make();
          (port ? port(worker) : worker).onmessage = (message) => done(message.data);
          worker.onerror = (failure) => done(blocked(failure.message || 'error event'));
        } catch (failure) {
          done(blocked(failure));
        }
      }));
    const blobUrl = (source, type = 'text/javascript') => URL.createObjectURL(new Blob([source], { type }));
    report('marked-dedicated-worker', await fromWorker(() => new Worker(blobUrl(`${workerSource}.then(postMessage);`))));
    report('marked-shared-worker', await fromWorker(
      () => new SharedWorker(blobUrl(`onconnect = (event) => ${workerSource}.then((value) => event.ports[0].postMessage(value));`)),
      (worker) => worker.port,
    ));
    // Frames: their own fetch and XHR, called by the page (their own script would be inline).
    const fromFrame = async (setUp) => {
      const frame = document.createElement('iframe');
      const loaded = new Promise((done) => frame.addEventListener('load', done, { once: true }));
      setUp(frame);
      document.body.append(frame);
      if (frame.src || frame.srcdoc) await settle(loaded);
      try {
        const realm = frame.contentWindow;
        const viaFetch = await realm.fetch(`${location.origin}${command}`, { method: 'POST', body: new realm.Blob(['{}']), headers: marked }).then(answer, blocked);
        const viaXhr = await new Promise((done) => {
          const request = new realm.XMLHttpRequest();
          request.open('POST', `${location.origin}${command}`);
          request.setRequestHeader('X-Ridgeward-Body', 'plain');
          request.onload = () => done([request.status, request.responseText]);
          request.onerror = () => done(blocked('XHR failed'));
          request.send(new realm.Blob(['{}']));
        });
        return [viaFetch, viaXhr];
      } catch (failure) {
        return [blocked(failure), blocked(failure)];
      } finally {
        frame.remove();
      }
    };
    report('marked-about-blank-frame', await fromFrame(() => {}));
    report('marked-srcdoc-frame', await fromFrame((frame) => { frame.srcdoc = '<p>frame</p>'; }));
    report('marked-blob-frame', await fromFrame((frame) => { frame.src = blobUrl('<p>frame</p>', 'text/html'); }));

    // Page code that replaces what the page script calls, to learn the
    // window's marker: nothing it sees may open the way for a Blob.
    const seen = new Set();
    const note = (value) => {
      if (typeof value === 'string') seen.add(value);
      else if (value && typeof value === 'object') for (const each of Object.values(value)) if (typeof each === 'string') seen.add(each);
    };
    const restore = [];
    const replace = (target, name, make) => {
      const before = Object.getOwnPropertyDescriptor(target, name);
      Object.defineProperty(target, name, { configurable: true, writable: true, value: make(before && before.value) });
      restore.push(() => (before ? Object.defineProperty(target, name, before) : delete target[name]));
    };
    for (const name of ['signal', 'window', 'duplex', 'priority', 'keepalive', 'integrity']) {
      Object.defineProperty(Object.prototype, name, { configurable: true, get() { note(this.headers); note(this); return undefined; } });
      restore.push(() => delete Object.prototype[name]);
    }
    Object.defineProperty(Object.prototype, Symbol.iterator, { configurable: true, get() { note(this); return undefined; } });
    restore.push(() => delete Object.prototype[Symbol.iterator]);
    replace(Headers.prototype, 'set', (set) => function (...args) { args.forEach(note); return set.apply(this, args); });
    replace(Headers.prototype, Symbol.iterator, (iterate) => function () { for (const [, value] of iterate.call(this)) note(value); return iterate.call(this); });
    replace(XMLHttpRequest.prototype, 'setRequestHeader', (set) => function (...args) { args.forEach(note); return set.apply(this, args); });
    replace(Reflect, 'apply', (apply) => function (fn, self, args) { for (const each of args) note(each); return apply(fn, self, args); });
    replace(Function.prototype, 'call', (call) => function (self, ...args) { args.forEach(note); return call.apply(this, [self, ...args]); });
    replace(Array, 'isArray', () => () => true);
    Object.defineProperty(ArrayBuffer, Symbol.hasInstance, { configurable: true, value: () => true });
    restore.push(() => delete ArrayBuffer[Symbol.hasInstance]);
    let hooked;
    try {
      hooked = [
        await version('{}', { 'Content-Type': 'application/json' }).then(answer, blocked),
        await version(new Blob(['{}']), new Headers({ 'Content-Type': 'application/json' })).then(answer, blocked),
        await new Promise((done) => {
          const request = new XMLHttpRequest();
          request.open('POST', command);
          request.onload = () => done([request.status, request.responseText]);
          request.send('{}');
        }),
      ];
    } finally {
      for (const undo of restore.reverse()) undo();
    }
    const candidates = [...seen].filter((value) => /^[0-9a-f]{16,}$/.test(value));
    const frame = document.createElement('iframe');
    document.body.append(frame);
    const tried = [];
    for (const value of candidates) {
      const realm = frame.contentWindow;
      tried.push(await realm.fetch(`${location.origin}${command}`, { method: 'POST', body: new realm.Blob(['{}']), headers: { 'X-Ridgeward-Body': value } }).then(answer, blocked));
    }
    frame.remove();
    report('hooks', { hooked, candidates: candidates.length, tried });

    // The headers the page sees, on a command, a refusal and a page file.
    report('headers-command', headers(await version(json)));
    report('headers-refusal', headers(await version('[1]')));
    report('headers-page', headers(await fetch('/')));

    // Leaving the origin: a new window, a link click, then the page itself.
    report('window-open', window.open('http://127.0.0.1:45678/opened') === null);
    document.getElementById('outside-link').click();
    report('navigating', true);
    location.href = 'http://127.0.0.1:45678/navigated';
  } catch (failure) {
    report('failure', String(failure));
  }
})();
