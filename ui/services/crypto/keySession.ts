// The one holder of the encryption key while the data is unlocked. The lock
// opens the session with the key it derived and the PIN check that the
// stored key material holds for that key; the database reads both for every
// operation; closing forgets them and wipes the cipher's expanded key
// schedules, so no key material stays in memory.

import { forgetImportedKeys } from './batchCipher';
import type { EncryptionKey } from './config';

interface OpenSession {
  key: EncryptionKey;
  /** The PIN check of the key in the stored key material; null: writes under the key go unchecked. */
  pinCheck: string | null;
}

let session: OpenSession | null = null;

// Told of every change of the key, after it: what was decrypted under the old key goes with it.
const keyChangeListeners = new Set<() => void>();

function keyChanged(): void {
  for (const listener of keyChangeListeners) listener();
}

export const keySession = {
  /**
   * Opens the session under the key, or swaps its key for a new one (a PIN
   * change); the schedules of every earlier key are wiped.
   */
  open(key: EncryptionKey, pinCheck: string | null = null): void {
    session = { key, pinCheck };
    forgetImportedKeys();
    keyChanged();
  },

  /** The key of the open session; null while none is open. */
  current(): EncryptionKey | null {
    return session?.key ?? null;
  },

  /** The PIN check of the open session's key; null while none is open or it has none. */
  pinCheck(): string | null {
    return session?.pinCheck ?? null;
  },

  /** Forgets the key and its check and wipes every kept key schedule. */
  close(): void {
    session = null;
    forgetImportedKeys();
    keyChanged();
  },

  /** Calls `listener` after every opening, swap or close of the key; answers the unsubscribe. */
  onKeyChange(listener: () => void): () => void {
    keyChangeListeners.add(listener);
    return () => {
      keyChangeListeners.delete(listener);
    };
  },
};
