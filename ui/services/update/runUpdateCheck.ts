// The automatic version check, run when the page is ready and on every focus
// gain of the window. It shows a dismissed banner again every time, asks the
// service at most once an hour after a success, and never fails visibly.

import { invoke } from '../bridge';
import { currentVersionPlatform } from './platform';
import { getUpdateStore, type UpdateStore } from './updateStore';
import { createVersionCheckClient, type VersionCheckClient } from './versionCheckClient';
import { compareVersions, shouldPerformCheck, type VersionResponse } from './versionService';

export function processVersionCheck(reply: VersionResponse, currentVersion: string, store: UpdateStore): void {
  const state = store.getState();
  if (compareVersions(currentVersion, reply.version) === -1) {
    state.setUpdateInfo(reply.version, reply.updateUrl ?? null);
  } else {
    state.clearUpdate();
  }
  state.setLastCheckTimestamp(Date.now());
}

export function hostAppVersion(): Promise<string> {
  return invoke('plugin:app|version');
}

export interface UpdateCheckDependencies {
  store: UpdateStore;
  client: VersionCheckClient;
  appVersion: () => Promise<string>;
  platform: () => string;
}

const defaultClient = createVersionCheckClient();

export async function runUpdateCheck(deps: Partial<UpdateCheckDependencies> = {}): Promise<void> {
  const store = deps.store ?? getUpdateStore();
  try {
    store.getState().resetDismissal();
    if (!shouldPerformCheck(store.getState().lastCheckTimestamp)) return;
    const platform = (deps.platform ?? currentVersionPlatform)();
    const currentVersion = await (deps.appVersion ?? hostAppVersion)();
    if (typeof currentVersion === 'string' && currentVersion) store.getState().setHostVersion(currentVersion);
    const result = await (deps.client ?? defaultClient).checkVersion(platform);
    if (result.success) processVersionCheck(result.data, currentVersion, store);
  } catch {
    // An automatic check that cannot run simply tries again at the next focus gain.
  }
}
