// The test host stopped while a statement without end runs: the statement is
// stopped and answered, and the host ends as it should, with 0.

import { describe, expect, it, vi } from 'vitest';

import { invoke } from '../../../ui/services/bridge';
import { startDevhost, testEndpoint } from '../devhost';

const ENDLESS = 'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c';

describe('stopping the test host', () => {
  it('stops a statement that never ends, answers it and exits with 0', async () => {
    const host = await startDevhost();
    try {
      const db = await invoke('plugin:sql|load', { db: 'sqlite:ridgeward.db' });
      const answer = invoke('plugin:sql|select', { db, query: ENDLESS, values: [] }).then(
        () => 'answered with rows',
        (failure: unknown) => (failure instanceof Error ? failure.message : String(failure)),
      );
      const received = async () =>
        ((await testEndpoint(host, '/__test/log')) as { command: string }[]).some(
          (entry) => entry.command === 'plugin:sql|select',
        );
      await vi.waitFor(async () => expect(await received()).toBe(true), { timeout: 60_000, interval: 20 });

      const exited = new Promise<number | null>((done) => host.process.once('exit', done));
      host.process.kill('SIGTERM');
      expect(await answer).toBe('The statement was stopped: the program is closing');
      expect(await exited).toBe(0);
    } finally {
      await host.stop();
    }
  });
});
