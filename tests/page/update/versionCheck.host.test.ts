// The version check through the real host HTTP service of ridgeward-devhost,
// against loopback servers that answer well, stall after their headers, or
// send far too much.

import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { createVersionCheckClient } from '../../../ui/services/update/versionCheckClient';
import { startDevhost, type Devhost } from '../devhost';

let host: Devhost;
let server: Server;
let baseUrl: string;
const open: ServerResponse[] = [];

beforeAll(async () => {
  host = await startDevhost();
  server = createServer((request, response) => {
    if (request.url?.startsWith('/good/')) {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.write('{"version":"1.15.0",');
      setTimeout(() => response.end('"platform":"windows","notes":"x"}'), 50);
    } else if (request.url?.startsWith('/stall/')) {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.write('{"version":');
      open.push(response);
    } else if (request.url?.startsWith('/huge/')) {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(`{"version":"1.15.0","platform":"windows","pad":"${'x'.repeat(200_000)}"}`);
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  open.forEach((response) => response.destroy());
  await new Promise((resolve) => server.close(resolve));
  await host.stop();
});

const client = (prefix: string, timeoutMs = 10_000) =>
  createVersionCheckClient({
    config: { baseUrl: `${baseUrl}/${prefix}`, appSlug: 'ridgeward', envSlug: 'production' },
    timeoutMs,
    isOnline: () => true,
  });

describe('version check through the host', () => {
  it('reads a reply that arrives in pieces', async () => {
    expect(await client('good').checkVersion('windows')).toEqual({
      success: true,
      data: { version: '1.15.0', platform: 'windows', notes: 'x' },
    });
  });

  it.each([
    ['a status outside 2xx', 'missing'],
    ['a body over the cap', 'huge'],
  ])('fails on %s', async (_name, prefix) => {
    expect(await client(prefix).checkVersion('windows')).toEqual({ success: false });
  });

  // Guards against a check that never ends when the body stalls after the headers.
  it('gives up on a body that stalls after the headers', async () => {
    const started = Date.now();
    expect(await client('stall', 1_000).checkVersion('windows')).toEqual({ success: false });
    expect(Date.now() - started).toBeLessThan(5_000);
  });
});
