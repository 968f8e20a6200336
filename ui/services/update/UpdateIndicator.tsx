// Sidebar notice of a newer version; a click offers to open its download.

import { useState } from 'react';

import { DESKTOP_DOWNLOAD_URL } from '../../build-settings';
import { openExternal } from './linkOpener';
import { useUpdateNotification } from './updateStore';
import { logger } from '../../shared/logger';
import { UpdateConfirmDialog } from './UpdateConfirmDialog';
import './update.css';

export function UpdateIndicator() {
  const { updateAvailable, availableVersion, updateUrl } = useUpdateNotification();
  const [confirmOpen, setConfirmOpen] = useState(false);

  if (!updateAvailable || !availableVersion) return null;

  const confirm = () => {
    setConfirmOpen(false);
    // A reply without an address gets the download page, as on the banner.
    openExternal(updateUrl ?? DESKTOP_DOWNLOAD_URL).catch((failure: unknown) => {
      logger.error('[UpdateIndicator] Failed to open update URL:', failure);
    });
  };

  return (
    <>
      <button
        type="button"
        role="status"
        className="update-indicator"
        aria-label={`App update available: version ${availableVersion}`}
        onClick={() => setConfirmOpen(true)}
      >
        <span className="update-indicator-icon" aria-hidden="true">
          ⬆
        </span>
        <span className="update-indicator-text">v{availableVersion} available</span>
      </button>
      <UpdateConfirmDialog visible={confirmOpen} onConfirm={confirm} onCancel={() => setConfirmOpen(false)} />
    </>
  );
}
