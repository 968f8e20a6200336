// Replays tests/fixtures/host-commands.json through the page's bridge module
// against ridgeward-devhost (a fresh host, and so a fresh data folder, per
// case): the same answers the C++ tests check in-process, now over the wire,
// with refusals arriving as rejections that carry the host's text.

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { afterEach, describe, expect, it } from 'vitest';

import { invoke } from '../../../ui/services/bridge';
import { startDevhost, type Devhost } from '../devhost';

interface Step {
  command: string;
  args: object;
  answer?: unknown;
  answerEndsWith?: string;
  columns?: string[];
  status?: number;
  errorIncludes?: string;
}

interface FixtureCase {
  name: string;
  steps: Step[];
}

// The fixtures are wire traffic as recorded, refused names and malformed
// arguments included, so they go past the page's command map.
const send = invoke as unknown as (command: string, args: object) => Promise<unknown>;

const fixtures = JSON.parse(readFileSync(resolve(__dirname, '../../fixtures/host-commands.json'), 'utf8')) as {
  cases: FixtureCase[];
};

let host: Devhost | undefined;

afterEach(async () => {
  await host?.stop();
  host = undefined;
});

describe('host commands over the bridge', () => {
  it.each(fixtures.cases.map((fixture) => [fixture.name, fixture] as const))('%s', async (_name, fixture) => {
    host = await startDevhost();
    for (const [index, step] of fixture.steps.entries()) {
      const where = `step ${index}: ${step.command} ${JSON.stringify(step.args)}`;
      if (step.status !== undefined) {
        const refused = send(step.command, step.args);
        if (step.errorIncludes === undefined) await expect(refused, where).rejects.toThrow();
        else await expect(refused, where).rejects.toThrow(step.errorIncludes);
        continue;
      }
      const answer = await send(step.command, step.args);
      if ('answer' in step) expect(answer, where).toEqual(step.answer);
      if (step.answerEndsWith !== undefined) expect(String(answer).endsWith(step.answerEndsWith), where).toBe(true);
      if (step.columns !== undefined) expect(Object.keys((answer as object[])[0]!), where).toEqual(step.columns);
    }
  });
});
