// The page's one in-memory record of what the update service last said.
// Nothing here is persisted: every run starts from the initial values.

import { useStore } from 'zustand';
import { createStore, type StateCreator } from 'zustand/vanilla';

export interface UpdateState {
  updateAvailable: boolean;
  availableVersion: string | null;
  updateUrl: string | null;
  lastCheckTimestamp: number | null;
  dismissed: boolean;
  /** The program's own version as the host gave it, once asked. */
  hostVersion: string | null;
  setUpdateInfo: (version: string, url: string | null) => void;
  clearUpdate: () => void;
  dismiss: () => void;
  resetDismissal: () => void;
  setLastCheckTimestamp: (timestamp: number) => void;
  setHostVersion: (version: string) => void;
}

export const createUpdateSlice: StateCreator<UpdateState> = (set) => ({
  updateAvailable: false,
  availableVersion: null,
  updateUrl: null,
  lastCheckTimestamp: null,
  dismissed: false,
  hostVersion: null,
  setUpdateInfo: (version, url) => set({ updateAvailable: true, availableVersion: version, updateUrl: url }),
  clearUpdate: () => set({ updateAvailable: false, availableVersion: null, updateUrl: null }),
  dismiss: () => set({ dismissed: true }),
  resetDismissal: () => set({ dismissed: false }),
  setLastCheckTimestamp: (timestamp) => set({ lastCheckTimestamp: timestamp }),
  setHostVersion: (version) => set({ hostVersion: version }),
});

export const updateStore = createStore<UpdateState>()(createUpdateSlice);

export type UpdateStore = typeof updateStore;

export function getUpdateStore(): UpdateStore {
  return updateStore;
}

/** All members of the update store; the view redraws when any changes. */
export function useUpdateNotification(): UpdateState {
  return useStore(updateStore);
}
