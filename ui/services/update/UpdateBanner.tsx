// Unlock-screen band that announces a newer version. "✕" fades it out and
// then reports the dismissal; the screen stops drawing it until the next
// automatic check shows it again.

import { useEffect, useRef, useState } from 'react';

import { DESKTOP_DOWNLOAD_URL } from '../../build-settings';
import { openExternal } from './linkOpener';
import { logger } from '../../shared/logger';
import { UpdateConfirmDialog } from './UpdateConfirmDialog';
import './update.css';

export interface UpdateBannerProps {
  version: string;
  updateUrl: string | null;
  onDismiss: () => void;
}

const BANNER_FADE_MS = 200;

export function UpdateBanner({ version, updateUrl, onDismiss }: UpdateBannerProps) {
  const [shown, setShown] = useState(true);
  const [fading, setFading] = useState(false);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const fadeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (fadeTimer.current) clearTimeout(fadeTimer.current);
    },
    [],
  );

  if (!shown) return null;

  const dismiss = () => {
    if (fading) return;
    setFading(true);
    fadeTimer.current = setTimeout(() => {
      fadeTimer.current = null;
      setShown(false);
      onDismiss();
    }, BANNER_FADE_MS);
  };

  const confirm = () => {
    setConfirmOpen(false);
    openExternal(updateUrl ?? DESKTOP_DOWNLOAD_URL).catch((failure: unknown) => {
      logger.error('[UpdateBanner] Failed to open update URL:', failure);
    });
  };

  return (
    <>
      <div className={fading ? 'update-banner update-banner-fading' : 'update-banner'} role="alert" aria-live="polite">
        <span className="update-banner-icon" aria-hidden="true">
          ℹ
        </span>
        <span className="update-banner-message">Version {version} available</span>
        <div className="update-banner-actions">
          <button type="button" className="update-banner-update" onClick={() => setConfirmOpen(true)}>
            Update
          </button>
          <button type="button" className="update-banner-dismiss" aria-label="Dismiss update banner" onClick={dismiss}>
            ✕
          </button>
        </div>
      </div>
      <UpdateConfirmDialog visible={confirmOpen} onConfirm={confirm} onCancel={() => setConfirmOpen(false)} />
    </>
  );
}
