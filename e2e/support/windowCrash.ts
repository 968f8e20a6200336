// The real window crash tests' window: started on a home under Xvfb, its
// console lines awaited with a bound for a busy machine, ended with its
// whole process group. A file's windows and homes go at its end.

import { resolve } from 'node:path';

import { afterAll } from 'vitest';

import { pollUntil, windowSet, type WindowProcess } from './windowProcess';

const WINDOW_PROGRAM = resolve(__dirname, '../../build/ridgeward');
export const PIN = '2580';
export const NEW_PIN = '1357';
/** The application shows once the set-up has succeeded. */
export const SET_UP_DONE = '[KLV-DIAG] [App] Component mounted, authStatus=authenticated';

export const windows = windowSet();
export const startWindow = (home: string) => windows.start(WINDOW_PROGRAM, home);
afterAll(() => windows.end());

export const BOUND = { ms: 90_000 };
/** Polls with a bound for a busy machine; with the window given, fails at once if it ends. */
export const until = <T>(what: string, probe: () => Promise<T | undefined> | T | undefined, from?: WindowProcess) =>
  pollUntil(what, probe, { ...BOUND, from });

export const line = (app: WindowProcess, text: string) =>
  until(`"${text}"`, () => (app.console().includes(text) ? true : undefined), app);
export const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
