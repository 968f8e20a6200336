// Every end-to-end test file gets an X display of its own (a private Xvfb),
// so that files run side by side: without a window manager, keys and clicks
// go to the topmost window under the one pointer of a display, which two
// files' windows would fight over. Without Xvfb the display of the run, if
// any, is kept, and the window tests skip when there is none.

import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

import { afterAll } from 'vitest';

import { killGroup } from './processGroup.mjs';

const SCREEN = '1600x1000x24';

function onPath(program: string): boolean {
  return (process.env.PATH ?? '').split(delimiter).some((folder) => {
    try {
      accessSync(join(folder, program), constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}

/** Starts Xvfb on the first free display (it writes the number it took to fd 3) and answers ":N". */
async function startXvfb(): Promise<{ display: string; end: () => Promise<void> }> {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp', '-noreset'], {
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  server.stderr!.setEncoding('utf8').on('data', (chunk: string) => (errors += chunk));
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    server.stdio[3]!.on('data', (chunk: Buffer) => {
      text += chunk.toString('utf8');
      if (text.includes('\n')) resolve(text.trim());
    });
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it took a display:\n${errors}`)));
  });
  return { display: `:${number}`, end: () => killGroup(server) };
}

if (onPath('Xvfb')) {
  const { display, end } = await startXvfb();
  process.env.DISPLAY = display;
  // A desktop session's Wayland display would be chosen before this one.
  delete process.env.WAYLAND_DISPLAY;
  afterAll(end);
}
