import { afterEach, describe, expect, it, vi } from 'vitest';

import type { HttpSendAnswer, HttpTransport } from './hostHttp';
import { createVersionCheckClient, MAX_VERSION_REPLY_BYTES } from './versionCheckClient';

const config = { baseUrl: 'http://127.0.0.1:9', appSlug: 'ridgeward', envSlug: 'production' };
const never = <T>() => new Promise<T>(() => {});

/** A scripted host: the status, then the body in the given chunks. */
function scriptedTransport(status: number, chunks: Array<string | Uint8Array>, stallAfter = Infinity) {
  const calls: string[] = [];
  let index = 0;
  const transport: HttpTransport = {
    fetch: async (url, headers) => {
      calls.push(`fetch ${url} ${JSON.stringify(headers)}`);
      return 7;
    },
    send: async (): Promise<HttpSendAnswer> => ({ status, rid: 8 }),
    readBody: async (rid) => {
      calls.push(`read ${rid}`);
      if (index >= stallAfter) return never();
      const chunk = chunks[index++];
      if (chunk === undefined) return new Uint8Array([1]);
      const bytes = typeof chunk === 'string' ? new TextEncoder().encode(chunk) : chunk;
      return new Uint8Array([...bytes, 0]);
    },
    cancel: async (rid) => {
      calls.push(`cancel ${rid}`);
    },
    cancelBody: async (rid) => {
      calls.push(`cancelBody ${rid}`);
    },
  };
  return { transport, calls };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('checkVersion', () => {
  it('answers the validated reply assembled from several chunks', async () => {
    const { transport, calls } = scriptedTransport(200, ['{"version":"1.15.0",', '"platform":"windows","x":1}']);
    const result = await createVersionCheckClient({ transport, config }).checkVersion('windows');
    expect(result).toEqual({ success: true, data: { version: '1.15.0', platform: 'windows', x: 1 } });
    expect(calls[0]).toBe(
      'fetch http://127.0.0.1:9/api/v1/ridgeward/production/version?platform=windows [["Accept","application/json"]]',
    );
  });

  it.each([
    ['a status outside 2xx', 503, ['{"version":"9.0.0","platform":"windows"}']],
    ['a body that is not JSON', 200, ['<html>']],
    ['an invalid reply', 200, ['{"version":"9.0.0","platform":"linux"}']],
  ])('fails on %s', async (_name, status, chunks) => {
    const { transport } = scriptedTransport(status, chunks);
    expect(await createVersionCheckClient({ transport, config }).checkVersion('windows')).toEqual({ success: false });
  });

  it('sends nothing while offline', async () => {
    const { transport, calls } = scriptedTransport(200, []);
    const result = await createVersionCheckClient({ transport, config, isOnline: () => false }).checkVersion('windows');
    expect(result).toEqual({ success: false });
    expect(calls).toEqual([]);
  });

  it('fails when the transport rejects (no connection, refused scope)', async () => {
    const { transport } = scriptedTransport(200, []);
    transport.fetch = async () => {
      throw new Error('connection refused');
    };
    expect(await createVersionCheckClient({ transport, config }).checkVersion('windows')).toEqual({ success: false });
  });

  // Guards against a server that sends its status and then stalls the body.
  it('gives up 10 s after the start when the body stalls, and cancels it', async () => {
    vi.useFakeTimers();
    const { transport, calls } = scriptedTransport(200, ['{"version":'], 1);
    const pending = createVersionCheckClient({ transport, config }).checkVersion('windows');
    await vi.advanceTimersByTimeAsync(9_999);
    expect(calls.at(-1)).toBe('read 8');
    await vi.advanceTimersByTimeAsync(1);
    expect(await pending).toEqual({ success: false });
    expect(calls).toContain('cancelBody 8');
  });

  it('gives up when no status arrives within 10 s, and cancels the request', async () => {
    vi.useFakeTimers();
    const { transport, calls } = scriptedTransport(200, []);
    transport.send = () => never();
    const pending = createVersionCheckClient({ transport, config }).checkVersion('windows');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await pending).toEqual({ success: false });
    expect(calls).toContain('cancel 7');
  });

  it('refuses a body larger than the cap', async () => {
    const big = new Uint8Array(MAX_VERSION_REPLY_BYTES / 2).fill(32);
    const { transport, calls } = scriptedTransport(200, ['{"version":"1.15.0","platform":"windows"}', big, big]);
    expect(await createVersionCheckClient({ transport, config }).checkVersion('windows')).toEqual({ success: false });
    expect(calls).toContain('cancelBody 8');
  });
});
