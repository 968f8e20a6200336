// The deck writer's zip library pauses between every few kilobytes of the
// archive with setImmediate, and where there is none (a worker) it posts to a
// MessageChannel, each message of which WebKit carries through another
// process: a deck of thousands of items waited seconds on those pauses. A
// worker has no page to keep responsive, so here the pauses are microtasks.
// Imported before the writer, which looks for setImmediate as it loads.

const scope = globalThis as { setImmediate?: unknown };
let handles = 0;

if (typeof scope.setImmediate !== 'function') {
  scope.setImmediate = (callback: (...args: unknown[]) => void, ...args: unknown[]): number => {
    queueMicrotask(() => callback(...args));
    return ++handles;
  };
}

export {};
