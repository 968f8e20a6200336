// @vitest-environment jsdom
// The bridge in the window: every command goes to the window's message
// handler in one form, and its answers and refusals come back as the test
// host's do. The handler here stands in for the window's, which the real
// window tests drive.

import { afterEach, describe, expect, it, vi } from 'vitest';

import { invoke, invokeForBytes, invokeWithBytes } from './bridge';

interface Sent {
  command: string;
  headers: Record<string, string>;
  body?: string;
  bytes?: string;
}

function windowHandler(reply: (message: Sent) => Promise<unknown>): Sent[] {
  const sent: Sent[] = [];
  window.webkit = {
    messageHandlers: {
      ridgeward: {
        postMessage: (message: Sent) => {
          sent.push(message);
          return reply(message);
        },
      },
    },
  };
  return sent;
}

/** The window's scheme, handing out `held` answers by ticket; answers the addresses asked for. */
function heldAnswers(held: Record<string, Response | Error>): string[] {
  const asked: string[] = [];
  vi.stubGlobal('fetch', (address: string) => {
    asked.push(address);
    const answer = held[address] ?? new Response('No answer is held under this ticket', { status: 404 });
    return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
  });
  return asked;
}

afterEach(() => {
  delete window.webkit;
  vi.unstubAllGlobals();
});

describe('the bridge over the window channel', () => {
  it('sends the command name, its JSON arguments as text and its headers, and parses the JSON answer', async () => {
    const sent = windowHandler(() => Promise.resolve('{"rowsAffected":1,"lastInsertId":7}'));
    const answer = await invoke('plugin:sql|execute', { db: 'sqlite:a.db', query: 'DELETE FROM t', values: [1] });
    expect(answer).toEqual({ rowsAffected: 1, lastInsertId: 7 });
    expect(sent).toEqual([
      {
        command: 'plugin:sql|execute',
        headers: { 'Content-Type': 'application/json' },
        body: '{"db":"sqlite:a.db","query":"DELETE FROM t","values":[1]}',
      },
    ]);
  });

  it('sends bytes as Base64 text, only those of the view it is given', async () => {
    const sent = windowHandler(() => Promise.resolve('null'));
    const whole = new Uint8Array([9, 0, 255, 3, 9]);
    await invokeWithBytes('plugin:fs|write_file', whole.subarray(1, 4), {
      'X-Ridgeward-Path': '%2Ftmp%2Fa',
      'X-Ridgeward-Options': '{}',
    });
    expect(sent).toEqual([
      {
        command: 'plugin:fs|write_file',
        headers: {
          'X-Ridgeward-Path': '%2Ftmp%2Fa',
          'X-Ridgeward-Options': '{}',
          'Content-Type': 'application/octet-stream',
        },
        bytes: 'AP8D',
      },
    ]);
  });

  it.each([
    { case: 'the bytes held under its ticket', bytes: [0, 255, 3] },
    { case: 'no bytes as none', bytes: [] },
  ])('answers $case for a byte command', async ({ bytes }) => {
    windowHandler(() => Promise.resolve({ ticket: 'a1' }));
    const asked = heldAnswers({ '/bridge-answers/a1': new Response(new Uint8Array(bytes)) });
    const read = await invokeForBytes('plugin:fs|read_file', { path: '/tmp/a' });
    expect([...read]).toEqual(bytes);
    expect(read.buffer.byteLength).toBe(bytes.length);
    expect(asked).toEqual(['/bridge-answers/a1']);
  });

  it('answers a text answer to a byte command as its UTF-8 bytes', async () => {
    windowHandler(() => Promise.resolve('é'));
    expect([...(await invokeForBytes('plugin:fs|read_file', { path: '/tmp/a' }))]).toEqual([0xc3, 0xa9]);
  });

  it.each<{ case: string; held: Record<string, Response | Error>; message: string }>([
    { case: 'the window refuses the ticket', held: {}, message: 'No answer is held under this ticket' },
    {
      case: 'the window refuses it without text',
      held: { '/bridge-answers/a1': new Response('', { status: 500 }) },
      message: 'plugin:fs|read_file: its answer could not be read (status 500)',
    },
    {
      case: 'the answer cannot be fetched',
      held: { '/bridge-answers/a1': new TypeError('Load failed') },
      message: 'plugin:fs|read_file: its answer could not be read',
    },
  ])('rejects a held answer when $case', async ({ held, message }) => {
    windowHandler(() => Promise.resolve({ ticket: 'a1' }));
    heldAnswers(held);
    await expect(invokeForBytes('plugin:fs|read_file', { path: '/tmp/a' })).rejects.toThrow(new Error(message));
  });

  it.each([
    {
      case: 'the error text of a refusal',
      rejection: 'Unknown command: plugin:x|y',
      message: 'Unknown command: plugin:x|y',
    },
    { case: 'an Error of the web view', rejection: new Error('DataCloneError'), message: 'DataCloneError' },
    { case: 'a refusal without text', rejection: undefined, message: 'plugin:app|version failed' },
  ])('rejects with $case', async ({ rejection, message }) => {
    windowHandler(() => Promise.reject(rejection as Error));
    await expect(invoke('plugin:app|version')).rejects.toThrow(new Error(message));
  });

  it.each([
    {
      case: 'bytes for a JSON command',
      answer: { ticket: 'a1' },
      message: 'plugin:app|version answered bytes where JSON was expected',
    },
    {
      case: 'bytes in the reply itself',
      answer: { bytes: 'AQ==' },
      message: 'plugin:app|version gave an answer of an unknown form',
    },
    { case: 'an answer of another form', answer: 42, message: 'plugin:app|version gave an answer of an unknown form' },
  ])('rejects $case', async ({ answer, message }) => {
    windowHandler(() => Promise.resolve(answer));
    heldAnswers({ '/bridge-answers/a1': new Response(new Uint8Array([1])) });
    await expect(invoke('plugin:app|version')).rejects.toThrow(new Error(message));
  });
});
