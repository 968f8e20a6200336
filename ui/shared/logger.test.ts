import { afterEach, expect, it, vi } from 'vitest';

import { logger } from './logger';

afterEach(() => vi.restoreAllMocks());

it('writes only errors, passing the arguments through unchanged', () => {
  const sinks = (['log', 'warn', 'debug', 'info', 'error', 'time', 'timeEnd'] as const).map((method) =>
    vi.spyOn(console, method).mockImplementation(() => {}),
  );
  const failure = new Error('boom');

  logger.log('[Test]', 'log');
  logger.warn('[Test]', 'warn');
  logger.debug('[Test]', 'debug');
  logger.time('label');
  logger.timeEnd('label');
  logger.error('[Test] failed:', failure, 42);

  const calls = sinks.map((sink) => sink.mock.calls);
  expect(calls.flat()).toEqual([['[Test] failed:', failure, 42]]);
});
