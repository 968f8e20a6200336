// Starts a private ridgeward-devhost for a test file: its own data folder and
// home, a free loopback port, and the bridge pointed at it. Tests that store
// anything run against these real services, never a stand-in.

import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';

import { configureBridge } from '../../ui/services/bridge';

export interface Devhost {
  /** http://127.0.0.1:<port> */
  origin: string;
  /** The address printed by the host, with ?token=... */
  pageUrl: string;
  token: string;
  home: string;
  dataHome: string;
  /** The per-user application folder (where ridgeward.db lives). */
  appData: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

const READY = /^ridgeward-devhost listening on (http:\/\/127\.0\.0\.1:\d+)\/\?token=(\S+)$/;

export function devhostBinary(): string {
  return (
    process.env.RIDGEWARD_DEVHOST ?? join(dirname(fileURLToPath(import.meta.url)), '../../build/ridgeward-devhost')
  );
}

export interface DevhostOptions {
  /** Reuse folders (e.g. to restart on the same data); fresh ones otherwise. */
  home?: string;
  extraArgs?: string[];
  env?: Record<string, string>;
}

export async function startDevhost(options: DevhostOptions = {}): Promise<Devhost> {
  const home = options.home ?? mkdtempSync(join(tmpdir(), 'rw-home-'));
  const dataHome = join(home, '.local', 'share');
  const child = spawn(devhostBinary(), ['--port', '0', ...(options.extraArgs ?? [])], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: dataHome, ...options.env },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const ready = await new Promise<RegExpMatchArray>((resolveReady, reject) => {
    // Ample for a machine busy with other builds; an idle one is ready at once.
    const timer = setTimeout(() => reject(new Error('ridgeward-devhost did not start within 60 s')), 60_000);
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`ridgeward-devhost exited early with ${code}`)));
    lines.on('line', (line) => {
      const match = READY.exec(line.trim());
      if (match) {
        clearTimeout(timer);
        resolveReady(match);
      }
    });
  });
  const origin = ready[1]!;
  const token = ready[2]!;
  configureBridge(origin, { 'X-Ridgeward-Token': token });
  return {
    origin,
    pageUrl: `${origin}/?token=${token}`,
    token,
    home,
    dataHome,
    appData: join(dataHome, 'com.kelvane.ridgeward'),
    process: child,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((done) => child.once('exit', done));
        child.kill('SIGTERM');
        await exited;
      }
      if (!options.home) rmSync(home, { recursive: true, force: true });
    },
  };
}

/** Calls a test endpoint of the host (/__test/emit, /__test/dialogs, /__test/log). */
export async function testEndpoint(host: Devhost, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${host.origin}${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'X-Ridgeward-Token': host.token, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${path}: ${response.status} ${await response.text()}`);
  const text = await response.text();
  return text ? JSON.parse(text) : null;
}
