// Start-up diagnostics. A classic script that index.html loads while the
// document is parsed, before the module script, so that a failure to load or
// start the interface still ends up on screen. It stays armed for the whole
// run. A file of its own, not inline: the hosts' content security policy runs
// only the page's script files. It lies outside /assets/, whose scripts it
// reports on when they fail to load.
(function () {
  var PREFIX = '[KLV-DIAG] ';
  var MOUNT_TIMEOUT_MS = 15000;
  var startedAt = Date.now();
  var errors = [];
  var overlay = null;

  function write(message) {
    console.error(PREFIX + message);
  }

  function withStack(text, error) {
    return error && error.stack ? text + '\nStack: ' + error.stack : text;
  }

  function asText(value) {
    try {
      return String(value);
    } catch (_) {
      return Object.prototype.toString.call(value);
    }
  }

  function element(tag, style, text) {
    var node = document.createElement(tag);
    node.setAttribute('style', style);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function showOverlay() {
    if (!overlay) overlay = document.getElementById('klv-diag-overlay');
    if (!overlay) {
      overlay = document.createElement('div');
      overlay.id = 'klv-diag-overlay';
      (document.body || document.documentElement).appendChild(overlay);
    }
    overlay.setAttribute(
      'style',
      'display: block; position: fixed; inset: 0; z-index: 99999; overflow: auto; box-sizing: border-box;' +
        'background: #1c1c1e; color: #ffffff; padding: 40px;' +
        'font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif;',
    );
    var seconds = ((Date.now() - startedAt) / 1000).toFixed(1);
    var numbered = errors.map(function (text, index) {
      return '[' + (index + 1) + '] ' + text;
    });
    var info = 'font-size: 13px; color: #8e8e93; margin: 16px 0 0;';
    overlay.replaceChildren(
      element('h1', 'font-size: 20px; color: #c54b4b; margin: 0 0 12px;', 'App Load Error'),
      element('p', 'color: #b8956a; margin: 0 0 16px;', 'Ridgeward failed to start (' + seconds + 's)'),
      element(
        'pre',
        'background: #2a2a2a; padding: 16px; border-radius: 8px; font-size: 12px; color: #ff9999; margin: 0;' +
          'white-space: pre-wrap; word-break: break-all; max-height: 60vh; overflow: auto;',
        numbered.join('\n\n'),
      ),
      element('p', info, 'Check Console.app > filter: "KLV" for more details.'),
      element('p', info, 'User-Agent: ' + navigator.userAgent),
      element('p', info, 'URL: ' + location.href),
    );
  }

  function record(text) {
    errors.push(text);
    write(text);
    showOverlay();
  }

  write('Diagnostic script loaded at ' + new Date().toISOString());
  write('Location: ' + location.href);
  write('UA: ' + navigator.userAgent);

  window.addEventListener('error', function (event) {
    if (event.target !== window) return; // resource failures are handled below
    var text = event.message + ' at ' + event.filename + ':' + event.lineno + ':' + event.colno;
    record(withStack(text, event.error));
  });

  window.addEventListener('unhandledrejection', function (event) {
    var reason = event.reason;
    record(
      reason instanceof Error
        ? withStack('Unhandled rejection: ' + reason.message, reason)
        : 'Unhandled rejection: ' + asText(reason),
    );
  });

  // Load failures of scripts, style sheets and images do not bubble; only
  // the capture phase on the window sees them.
  window.addEventListener(
    'error',
    function (event) {
      var target = event.target;
      if (!target || target === window) return;
      var tag = target.tagName || 'unknown';
      var address =
        (typeof target.src === 'string' && target.src) || (typeof target.href === 'string' && target.href) || 'unknown';
      record('Resource load failed: <' + tag + '> ' + address);
    },
    true,
  );

  setTimeout(function () {
    var root = document.getElementById('root');
    if (root && root.childNodes.length === 0) {
      record('Timeout: the user interface did not mount within 15 s; the module script may have failed silently.');
    }
  }, MOUNT_TIMEOUT_MS);

  window.__KLV_DIAG = { log: write, error: record };
})();
