/**
 * Runs `run` once the page is idle (at the latest after `timeout` ms, when
 * given); where there is no idle callback, in the next task after the coming
 * frame.
 */
export function whenIdle(run: () => void, timeout?: number): void {
  if (typeof requestIdleCallback === 'function') {
    requestIdleCallback(() => run(), timeout === undefined ? undefined : { timeout });
    return;
  }
  requestAnimationFrame(() => setTimeout(run, 0));
}
