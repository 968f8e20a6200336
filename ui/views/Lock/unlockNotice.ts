// Why the unlock screen asks for the PIN again: another copy of the program
// changed the data's key material, so the key of this page no longer opens
// what it would write. The page reloads (everything read under the old key
// goes with it) and the unlock screen of the new load says why.

import { reloadPage } from './reloadPage';

const NOTICE_KEY = 'ridgeward_unlock_notice';

export function askToUnlockAgain(message: string): void {
  try {
    sessionStorage.setItem(NOTICE_KEY, message);
  } catch {
    // Without session storage the unlock screen simply shows no reason.
  }
  reloadPage();
}

/** The reason left for this load's unlock screen, if any. */
export function pendingUnlockNotice(): string | null {
  try {
    return sessionStorage.getItem(NOTICE_KEY);
  } catch {
    return null;
  }
}

/** Once shown, the reason does not come back with a later reload. */
export function clearUnlockNotice(): void {
  try {
    sessionStorage.removeItem(NOTICE_KEY);
  } catch {
    // Nothing was stored.
  }
}
