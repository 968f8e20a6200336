#pragma once
// Toolkit quirks, each with why it exists and when it can go.

#include <gdk/gdk.h>
#include <glib.h>

#include <string>
#include <string_view>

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
// `checked_body_header`, whose value is a secret made for this window. The
// scheme handler reads the body of requests that carry the secret only, and
// refuses the others unread: a worker's, a form's, a beacon's, and those of
// frames the script does not reach (about:blank, srcdoc, blob: documents),
// whatever marker their code sets by hand.
//
// The script keeps the secret from page code: it takes every function it
// uses before the page runs and calls them through those references only,
// hands the browser option objects without a prototype (a getter planted on
// Object.prototype would see them otherwise) and headers as such an object,
// never as a Headers (whose iterator page code can replace), and checks a
// body is text or bytes right before it goes, so nothing that page code
// replaces later can read the secret or send a Blob with it.
// Can go once WebKit reads Blob bodies in the scheme handler.
inline constexpr const char* checked_body_header = "x-ridgeward-body";
inline std::string plain_body_script(std::string_view secret) {
    static constexpr std::string_view body = R"JS(((marking) => {
  const apply = Reflect.apply;
  const marker = 'X-Ridgeward-Body';
  const getter = (proto, name) => Object.getOwnPropertyDescriptor(proto, name).get;
  const sendFetch = window.fetch;
  const NativeRequest = Request;
  const NativeHeaders = Headers;
  const NativeResponse = Response;
  const NativeURL = URL;
  const NativeUint8Array = Uint8Array;
  const NativeTypeError = TypeError;
  const NativeDOMException = DOMException;
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const toText = String;
  const startsWith = String.prototype.startsWith;
  const bufferLength = getter(ArrayBuffer.prototype, 'byteLength');
  const requestUrl = getter(Request.prototype, 'url');
  const requestMethod = getter(Request.prototype, 'method');
  const requestHeaders = getter(Request.prototype, 'headers');
  const requestSignal = getter(Request.prototype, 'signal');
  const requestBytes = Request.prototype.arrayBuffer;
  const responseBytes = Response.prototype.arrayBuffer;
  const headersForEach = Headers.prototype.forEach;
  const urlOrigin = getter(URL.prototype, 'origin');
  const urlPath = getter(URL.prototype, 'pathname');
  const promiseThen = Promise.prototype.then;
  const weakGet = WeakMap.prototype.get;
  const weakSet = WeakMap.prototype.set;
  const weakDelete = WeakMap.prototype.delete;
  const { open, send, setRequestHeader } = XMLHttpRequest.prototype;
  const beacon = navigator.sendBeacon;

  const isCommand = (url) => {
    try {
      const target = new NativeURL(url, location.href);
      return apply(urlOrigin, target, []) === location.origin && apply(startsWith, apply(urlPath, target, []), ['/ipc/']);
    } catch {
      return false;
    }
  };
  // Brand checks: no page code can make something else pass for these.
  const isBuffer = (value) => {
    try {
      apply(bufferLength, value, []);
      return true;
    } catch {
      return false;
    }
  };
  const isPlain = (body) =>
    body === undefined || body === null || typeof body === 'string' || isBuffer(body) || isView(body);
  const urlOfRequest = (input) => {
    try {
      return apply(requestUrl, input, []);
    } catch {
      return null;
    }
  };
  // The headers as a record without a prototype, marked.
  const marked = (headers) => {
    const record = { __proto__: null };
    if (headers instanceof NativeHeaders || isArray(headers)) {
      apply(headersForEach, new NativeHeaders(headers), [(value, name) => { record[name] = value; }]);
    } else if (headers !== undefined && headers !== null) {
      Object.assign(record, headers);
    }
    record[marker] = marking;
    return record;
  };
  const readFailure = (failure) =>
    new NativeTypeError(`The command body could not be read: ${failure && failure.message}`);

  window.fetch = function (input, init) {
    const requestTarget = urlOfRequest(input);
    const url = requestTarget === null ? toText(input) : requestTarget;
    if (!isCommand(url)) return apply(sendFetch, this, [input, init]);
    if (requestTarget === null) {
      const body = init === undefined || init === null ? undefined : init.body;
      if (isPlain(body)) {
        const headers = marked(init === undefined || init === null ? undefined : init.headers);
        return apply(sendFetch, this, [url, { __proto__: null, ...init, body, headers }]);
      }
    }
    // Any other body is read here, the way fetch itself would send it.
    const self = this;
    return (async () => {
      const request = new NativeRequest(input, init);
      const method = apply(requestMethod, request, []);
      let body;
      try {
        body = method === 'GET' || method === 'HEAD' ? undefined : await apply(requestBytes, request, []);
      } catch (failure) {
        throw readFailure(failure);
      }
      if (!isPlain(body)) throw readFailure(new NativeTypeError('not bytes'));
      const headers = marked(apply(requestHeaders, request, []));
      const signal = apply(requestSignal, request, []);
      return apply(sendFetch, self, [apply(requestUrl, request, []), { __proto__: null, method, headers, body, signal }]);
    })();
  };

  const commandRequests = new WeakMap();
  XMLHttpRequest.prototype.open = function (method, url, async = true, ...rest) {
    const target = toText(url);
    if (isCommand(target)) apply(weakSet, commandRequests, [this, async !== false]);
    else apply(weakDelete, commandRequests, [this]);
    return apply(open, this, [method, target, async, ...rest]);
  };
  XMLHttpRequest.prototype.send = function (body) {
    const isAsync = apply(weakGet, commandRequests, [this]);
    if (isAsync === undefined) return apply(send, this, [body]);
    if (isPlain(body)) {
      apply(setRequestHeader, this, [marker, marking]);
      return apply(send, this, [body]);
    }
    if (!isAsync) throw new NativeDOMException('A command body must be text or bytes', 'NotSupportedError');
    const request = this;
    apply(promiseThen, apply(responseBytes, new NativeResponse(body), []), [(bytes) => {
      const plain = new NativeUint8Array(bytes);
      apply(setRequestHeader, request, [marker, marking]);
      apply(send, request, [plain]);
    }]);
  };

  if (beacon) {
    navigator.sendBeacon = function (url, data) {
      const target = toText(url);
      return isCommand(target) ? false : apply(beacon, this, [target, data]);
    };
  }
})(')JS";
    return std::string(body) + std::string(secret) + "');";
}

}  // namespace ridgeward::gtk::compat
