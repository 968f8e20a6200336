// Console diagnostics of the start-up. The overlay itself is installed by the
// diagnostics script (public/diagnostics.js), which index.html runs before any
// module; this module only writes lines and hands failures to that script.

const DIAG_PREFIX = '[KLV-DIAG] ';

export interface DiagnosticsHook {
  log(message: string): void;
  error(message: string): void;
}

declare global {
  interface Window {
    __KLV_DIAG?: DiagnosticsHook;
  }
}

/** Writes a start-up line to the console; never touches the overlay. */
export function diagLog(message: string): void {
  console.error(DIAG_PREFIX + message);
}

/** Records a failure with the diagnostics script so that the overlay shows it. */
export function diagError(message: string): void {
  const hook = window.__KLV_DIAG;
  if (hook) hook.error(message);
  else console.error(DIAG_PREFIX + message);
}
