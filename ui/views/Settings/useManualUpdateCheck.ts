// The settings page's own update check: started by a click, guarded by its
// running flag, reported in the page's notice.

import { useCallback, useRef, useState } from 'react';

import { DESKTOP_DOWNLOAD_URL } from '../../build-settings';
import {
  createVersionCheckClient,
  currentVersionPlatform,
  getUpdateStore,
  openExternal,
  processVersionCheck,
  useUpdateNotification,
} from '../../services/update';
import { logger } from '../../shared/logger';
import type { PageToast } from '../../shared/notice/usePageToast';

export function useManualUpdateCheck(versionText: string, post: (toast: PageToast) => void) {
  const { updateAvailable, availableVersion, updateUrl, lastCheckTimestamp } = useUpdateNotification();
  const [isChecking, setIsChecking] = useState(false);
  const running = useRef(false);

  const check = useCallback(async () => {
    if (running.current || getUpdateStore().getState().updateAvailable) return;
    running.current = true;
    setIsChecking(true);
    try {
      const result = await createVersionCheckClient().checkVersion(currentVersionPlatform());
      if (!result.success) {
        post({ type: 'error', text: 'Could not check for updates' });
        return;
      }
      const store = getUpdateStore();
      processVersionCheck(result.data, versionText, store);
      post(
        store.getState().updateAvailable
          ? { type: 'success', text: `Update available: v${result.data.version}` }
          : { type: 'success', text: "You're up to date" },
      );
    } catch (failure) {
      logger.error('[Settings] Update check failed:', failure);
      post({ type: 'error', text: 'Could not check for updates' });
    } finally {
      running.current = false;
      setIsChecking(false);
    }
  }, [versionText, post]);

  const openUpdate = useCallback(() => {
    openExternal(updateUrl || DESKTOP_DOWNLOAD_URL).catch(() => {
      // Nothing to show: the user can still download from the web site.
    });
  }, [updateUrl]);

  return { updateAvailable, availableVersion, lastCheckTimestamp, isChecking, check, openUpdate };
}
