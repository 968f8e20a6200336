// The key-value storage and the keys of the lock's values and of the
// encryption state. Every call is first offered to the host's store command,
// which refuses it (the page names no store); the values then live in the web
// view's local storage of the page's origin, which survives restarts and
// updates independently of the database file.

import { invoke } from '../bridge';

export const STORAGE_KEYS = {
  PIN_HASH: 'ridgeward_pin_hash',
  PIN_LENGTH: 'ridgeward_pin_length',
  BIOMETRIC_ENABLED: 'ridgeward_biometric_enabled',
  FAILED_ATTEMPTS: 'ridgeward_failed_attempts',
  LOCKOUT_START: 'ridgeward_lockout_start',
  ENCRYPTION_SALT: 'ridgeward_encryption_salt',
  ENCRYPTION_STATE: 'ridgeward_encryption_state',
  BIOMETRIC_KEY: 'ridgeward_biometric_key',
  DB_VERSION: 'ridgeward_db_version',
} as const;

async function hostStore<T>(call: () => Promise<T>): Promise<{ value: T } | undefined> {
  try {
    return { value: await call() };
  } catch {
    return undefined;
  }
}

export const keyValueStore = {
  async get(key: string): Promise<string | null> {
    const hosted = await hostStore(() => invoke('plugin:store|get', { key }));
    if (hosted) return hosted.value;
    return localStorage.getItem(key);
  },
  async set(key: string, value: string): Promise<void> {
    if (await hostStore(() => invoke('plugin:store|set', { key, value }))) return;
    localStorage.setItem(key, value);
  },
  async delete(key: string): Promise<void> {
    if (await hostStore(() => invoke('plugin:store|delete', { key }))) return;
    localStorage.removeItem(key);
  },
};
