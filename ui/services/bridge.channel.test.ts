// @vitest-environment jsdom
// The bridge in the window: every command goes to the window's message
// handler in one form, and its answers and refusals come back as the test
// host's do. The handler here stands in for the window's, which the real
// window tests drive.

import { afterEach, describe, expect, it } from 'vitest';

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

afterEach(() => {
  delete window.webkit;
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
    { case: 'Base64 bytes as those bytes', answer: { bytes: 'AP8D' }, bytes: [0, 255, 3] },
    { case: 'no bytes as none', answer: { bytes: '' }, bytes: [] },
    { case: 'a text answer as its UTF-8 bytes', answer: 'é', bytes: [0xc3, 0xa9] },
  ])('answers $case for a byte command', async ({ answer, bytes }) => {
    windowHandler(() => Promise.resolve(answer));
    const read = await invokeForBytes('plugin:fs|read_file', { path: '/tmp/a' });
    expect([...read]).toEqual(bytes);
    expect(read.buffer.byteLength).toBe(bytes.length);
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
      answer: { bytes: 'AQ==' },
      message: 'plugin:app|version answered bytes where JSON was expected',
    },
    { case: 'bytes that are no Base64', answer: { bytes: 'A*==' }, message: 'Text is not valid Base64' },
    { case: 'an answer of another form', answer: 42, message: 'plugin:app|version gave an answer of an unknown form' },
  ])('rejects $case', async ({ answer, message }) => {
    windowHandler(() => Promise.resolve(answer));
    await expect(invoke('plugin:app|version')).rejects.toThrow(new Error(message));
  });
});
