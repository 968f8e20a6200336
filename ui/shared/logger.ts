// The page's logger. Only `error` writes (to the console's error stream, which
// the host copies into its own log); the other levels are kept so that call
// sites can stay in place without producing noise in a release build.
// Callers pass a bracketed module prefix first, e.g. logger.error('[App]', err),
// and never a PIN, key, password or field value.

type LogArgs = readonly unknown[];

function silent(..._args: LogArgs): void {}

export const logger = {
  log: silent,
  warn: silent,
  debug: silent,
  time(_label: string): void {},
  timeEnd(_label: string): void {},
  error(...args: LogArgs): void {
    console.error(...args);
  },
};
