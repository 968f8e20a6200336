// The compatibility check asks the real host for the running version.
import { afterAll, beforeAll, expect, it } from 'vitest';

import { startDevhost, type Devhost } from '../../tests/page/devhost';
import { HelpContentService } from './HelpContentService';

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost();
});

afterAll(async () => {
  await host.stop();
});

it('finds the embedded guide written for the version the host runs', async () => {
  expect(await HelpContentService.isCompatible()).toBe(true);
});
