import { describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';

import { processVersionCheck, runUpdateCheck } from './runUpdateCheck';
import { createUpdateSlice, type UpdateState } from './updateStore';
import type { VersionCheckClient } from './versionCheckClient';
import type { VersionCheckResult } from './versionService';

function freshStore() {
  return createStore<UpdateState>()(createUpdateSlice);
}

function clientAnswering(...results: VersionCheckResult[]) {
  const checkVersion = vi.fn(async (_platform: string) => results.shift() ?? { success: false as const });
  const client: VersionCheckClient = { checkVersion };
  return { client, checkVersion };
}

const newer: VersionCheckResult = { success: true, data: { version: '1.15.0', platform: 'windows' } };
const same: VersionCheckResult = { success: true, data: { version: '1.14.0', platform: 'macos' } };

describe('processVersionCheck', () => {
  it('announces a newer version without an address, then clears it for the running one', () => {
    const store = freshStore();
    processVersionCheck({ version: '1.15.0', platform: 'windows' }, '1.14.0', store);
    expect(store.getState()).toMatchObject({ updateAvailable: true, availableVersion: '1.15.0', updateUrl: null });
    expect(store.getState().lastCheckTimestamp).not.toBeNull();
    processVersionCheck({ version: '1.14', platform: 'macos' }, '1.14.0', store);
    expect(store.getState()).toMatchObject({ updateAvailable: false, availableVersion: null, updateUrl: null });
  });
});

describe('runUpdateCheck', () => {
  const deps = (store: ReturnType<typeof freshStore>, client: VersionCheckClient) => ({
    store,
    client,
    appVersion: async () => '1.14.0',
    platform: () => 'default',
  });

  it('asks once an hour after a success but shows a dismissed banner again at every run', async () => {
    vi.useFakeTimers({ now: 1_000_000_000 });
    try {
      const store = freshStore();
      const { client, checkVersion } = clientAnswering(newer, same);
      await runUpdateCheck(deps(store, client));
      expect(checkVersion).toHaveBeenCalledWith('default');
      store.getState().dismiss();
      vi.setSystemTime(1_000_000_000 + 3_599_999);
      await runUpdateCheck(deps(store, client));
      expect(checkVersion).toHaveBeenCalledTimes(1);
      expect(store.getState()).toMatchObject({ dismissed: false, updateAvailable: true });
      vi.setSystemTime(1_000_000_000 + 3_600_000);
      await runUpdateCheck(deps(store, client));
      expect(checkVersion).toHaveBeenCalledTimes(2);
      expect(store.getState().updateAvailable).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it('stamps nothing after a failed check, so the next run asks again', async () => {
    const store = freshStore();
    const { client, checkVersion } = clientAnswering({ success: false }, newer);
    await runUpdateCheck(deps(store, client));
    expect(store.getState().lastCheckTimestamp).toBeNull();
    await runUpdateCheck(deps(store, client));
    expect(checkVersion).toHaveBeenCalledTimes(2);
    expect(store.getState().availableVersion).toBe('1.15.0');
  });

  it('swallows a failing version query of the host', async () => {
    const store = freshStore();
    const { client, checkVersion } = clientAnswering(newer);
    await expect(
      runUpdateCheck({ ...deps(store, client), appVersion: () => Promise.reject(new Error('refused')) }),
    ).resolves.toBeUndefined();
    expect(checkVersion).not.toHaveBeenCalled();
  });
});
