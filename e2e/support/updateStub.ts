// A loopback stand-in for the maker's update service: answers the version
// query with whatever the test sets and counts the requests it received.
// Start it before the app session, whose test page is built to ask it.

import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';

import { useUpdateService } from './testPage';

export interface UpdateStub {
  /** The JSON body of the next answers; null answers 503. */
  reply: unknown;
  requests: string[];
  close(): Promise<void>;
}

export async function startUpdateStub(reply: unknown = null): Promise<UpdateStub> {
  const stub = { reply, requests: [] as string[] };
  const server: Server = createServer((request, response) => {
    stub.requests.push(request.url ?? '');
    if (stub.reply === null) {
      response.writeHead(503).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(stub.reply));
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve());
  });
  useUpdateService(`http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  return Object.assign(stub, {
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  });
}
