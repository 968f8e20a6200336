#pragma once
// Toolkit quirks, each with why it exists and when it can go.

#include <gdk/gdk.h>
#include <glib.h>

namespace ridgeward::gtk::compat {

// With Shift held, most layouts report the "/" key as GDK_KEY_question, so an
// accelerator on Shift+slash alone never fires; the same accelerator is
// registered for the shifted key too (hidden from the label). Needed for as
// long as GTK 3 matches accelerators by the shifted keyval.
inline guint shifted_twin(guint key, GdkModifierType modifiers) {
    if ((modifiers & GDK_SHIFT_MASK) != 0 && key == GDK_KEY_slash) return GDK_KEY_question;
    return 0;
}

// WebKitGTK 2.4x-2.50 paints nothing through its DMA-BUF renderer on X
// servers without a GPU render node (Xvfb, many virtual machines); the
// shared-memory path works there. Call before the first web view exists.
// Can go once WebKit falls back by itself.
inline void use_shared_memory_rendering_without_gpu() {
    if (g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER") != nullptr) return;
    if (!g_file_test("/dev/dri/renderD128", G_FILE_TEST_EXISTS)) {
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
}

// WebKitGTK's IPC sends any message larger than 4 KiB through a shared-memory
// segment made for that one message (created, mapped and sent as a file
// descriptor, then mapped and unmapped by the web process), and a scheme
// answer travels as one message per read of its stream. WebKit reads 8 KiB at
// a time; answering each read with at most this many bytes keeps every
// message inline, which made a 600 KiB answer arrive three to four times
// sooner. Can go once WebKit sends scheme data without a segment per message.
inline constexpr gsize scheme_answer_piece = 3584;

// WebKitGTK 2.50 crashes the whole program inside
// webkit_uri_scheme_request_get_http_body when the request body holds a Blob
// (a Blob, a File, FormData with a file), and its request headers do not tell
// such a body from bytes. So every frame of the page gets this script at
// document start: it turns the body of each command request (fetch, XHR) into
// plain bytes before it leaves the page and marks the request with
// `checked_body_header`; the scheme handler reads the body of marked requests
// only and refuses the others (a Worker's, a form's, a beacon's) unread.
// Can go once WebKit reads Blob bodies in the scheme handler.
inline constexpr const char* checked_body_header = "x-ridgeward-body";
inline constexpr const char* plain_body_script = R"JS((() => {
  const marker = 'X-Ridgeward-Body';
  const isCommand = (url) => {
    if (url.startsWith('/ipc/')) return true;
    try {
      const target = new URL(url, location.href);
      return target.origin === location.origin && target.pathname.startsWith('/ipc/');
    } catch {
      return false;
    }
  };
  const isPlain = (body) =>
    body === undefined || body === null || typeof body === 'string' || body instanceof ArrayBuffer ||
    ArrayBuffer.isView(body);

  // A plain object of headers, the page's usual form, is copied the cheap way.
  const withMarker = (headers) => {
    if (headers instanceof Headers || Array.isArray(headers)) {
      const copy = new Headers(headers);
      copy.set(marker, 'plain');
      return copy;
    }
    return { ...headers, [marker]: 'plain' };
  };

  const sendFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = input instanceof Request ? input.url : String(input);
    if (!isCommand(url)) return sendFetch.call(this, input, init);
    if (!(input instanceof Request) && isPlain(init && init.body)) {
      return sendFetch.call(this, input, { ...init, headers: withMarker(init && init.headers) });
    }
    // Any other body is read here, the way fetch itself would send it.
    return (async () => {
      const request = new Request(input, init);
      const headers = new Headers(request.headers);
      headers.set(marker, 'plain');
      let body;
      try {
        body = request.method === 'GET' || request.method === 'HEAD' ? undefined : await request.arrayBuffer();
      } catch (failure) {
        throw new TypeError(`The command body could not be read: ${failure.message}`);
      }
      return sendFetch.call(this, request.url, { method: request.method, headers, body, signal: request.signal });
    })();
  };

  const commandRequests = new WeakMap();
  const { open, send, setRequestHeader } = XMLHttpRequest.prototype;
  XMLHttpRequest.prototype.open = function (method, url, async = true, ...rest) {
    if (isCommand(url)) commandRequests.set(this, { async: async !== false });
    else commandRequests.delete(this);
    return open.call(this, method, url, async, ...rest);
  };
  XMLHttpRequest.prototype.send = function (body) {
    const command = commandRequests.get(this);
    if (!command) return send.call(this, body);
    setRequestHeader.call(this, marker, 'plain');
    if (isPlain(body)) return send.call(this, body);
    if (!command.async) throw new DOMException('A command body must be text or bytes', 'NotSupportedError');
    new Response(body).arrayBuffer().then((bytes) => send.call(this, new Uint8Array(bytes)));
  };

  if (navigator.sendBeacon) {
    const beacon = navigator.sendBeacon;
    navigator.sendBeacon = function (url, data) {
      return isCommand(url) ? false : beacon.call(this, url, data);
    };
  }
})();)JS";

}  // namespace ridgeward::gtk::compat
