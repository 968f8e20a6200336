// A GET through the host's HTTP service ("plugin:http|fetch" and its
// siblings), bounded in time and size: the abort stays armed until the whole
// body has been read, so a server that sends its headers and then stalls
// cannot keep a request alive.

import { invoke, invokeForBytes } from '../bridge';

export interface HttpSendAnswer {
  status: number;
  rid?: number;
}

/** The host's HTTP commands, one method each. */
export interface HttpTransport {
  fetch(url: string, headers: Array<[string, string]>): Promise<number>;
  send(requestId: number): Promise<HttpSendAnswer>;
  /** The next chunk followed by the marker 0, or the end marker 1 alone. */
  readBody(responseId: number): Promise<Uint8Array>;
  cancel(requestId: number): Promise<void>;
  cancelBody(responseId: number): Promise<void>;
}

export const hostHttpTransport: HttpTransport = {
  fetch: (url, headers) => invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url, headers, data: null } }),
  send: (rid) => invoke('plugin:http|fetch_send', { rid }),
  readBody: (rid) => invokeForBytes('plugin:http|fetch_read_body', { rid }),
  cancel: async (rid) => {
    await invoke('plugin:http|fetch_cancel', { rid });
  },
  cancelBody: async (rid) => {
    await invoke('plugin:http|fetch_cancel_body', { rid });
  },
};

export interface BoundedGetOptions {
  headers: Array<[string, string]>;
  timeoutMs: number;
  maxBodyBytes: number;
}

export interface BoundedGetReply {
  status: number;
  /** Null when the status was not 2xx (the body is then not read). */
  body: Uint8Array | null;
}

const END_OF_BODY = 1;

class HttpAbortedError extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = 'HttpAbortedError';
  }
}

function quietly(work: Promise<void>): void {
  work.catch(() => {
    // The request is being given up anyway; a failed cancel changes nothing.
  });
}

export async function boundedGet(
  transport: HttpTransport,
  url: string,
  options: BoundedGetOptions,
): Promise<BoundedGetReply> {
  let requestId: number | null = null;
  let responseId: number | null = null;
  let rejectAbort: (failure: Error) => void = () => {};
  const aborted = new Promise<never>((_, reject) => {
    rejectAbort = reject;
  });
  aborted.catch(() => {});

  const giveUp = (reason: string): void => {
    if (responseId !== null) quietly(transport.cancelBody(responseId));
    else if (requestId !== null) quietly(transport.cancel(requestId));
    rejectAbort(new HttpAbortedError(reason));
  };
  const timer = setTimeout(() => giveUp(`no complete reply within ${options.timeoutMs} ms`), options.timeoutMs);
  const bounded = <T>(step: Promise<T>): Promise<T> => Promise.race([step, aborted]);

  try {
    requestId = await bounded(transport.fetch(url, options.headers));
    const answer = await bounded(transport.send(requestId));
    responseId = answer.rid ?? requestId;
    if (answer.status < 200 || answer.status > 299) {
      quietly(transport.cancelBody(responseId));
      return { status: answer.status, body: null };
    }
    const chunks: Uint8Array[] = [];
    let size = 0;
    for (;;) {
      const packet = await bounded(transport.readBody(responseId));
      const marker = packet[packet.length - 1];
      if (packet.length === 0 || marker === END_OF_BODY) break;
      const chunk = packet.subarray(0, packet.length - 1);
      size += chunk.length;
      if (size > options.maxBodyBytes) {
        giveUp(`reply body larger than ${options.maxBodyBytes} bytes`);
        await aborted;
      }
      chunks.push(chunk);
    }
    const body = new Uint8Array(size);
    let offset = 0;
    for (const chunk of chunks) {
      body.set(chunk, offset);
      offset += chunk.length;
    }
    return { status: answer.status, body };
  } finally {
    clearTimeout(timer);
  }
}
