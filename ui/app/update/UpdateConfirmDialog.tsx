// Asks before the program hands the user over to the download address.
// While open it owns the keyboard: Escape cancels and Tab cycles between its
// two buttons only.

import { useEffect, useId, useRef } from 'react';

import { currentVersionPlatform } from '../../services/update/platform';
import type { VersionPlatform } from '../../services/update/platform';
import './update.css';

export interface UpdateConfirmDialogProps {
  visible: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

const FOCUS_DELAY_MS = 50;

/** Only Windows and macOS builds come from an app store; others from the download page. */
export function updateDialogMessage(platform: VersionPlatform): string {
  return platform === 'windows' || platform === 'macos'
    ? "You'll be taken to the App Store. Continue?"
    : "You'll be taken to the download page. Continue?";
}

export function UpdateConfirmDialog({ visible, onConfirm, onCancel }: UpdateConfirmDialogProps) {
  const titleId = useId();
  const messageId = useId();
  const cancelRef = useRef<HTMLButtonElement>(null);
  const continueRef = useRef<HTMLButtonElement>(null);
  const onCancelRef = useRef(onCancel);
  onCancelRef.current = onCancel;

  useEffect(() => {
    if (!visible) return;
    const timer = setTimeout(() => continueRef.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [visible]);

  useEffect(() => {
    if (!visible) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        onCancelRef.current();
        return;
      }
      if (event.key !== 'Tab') return;
      event.preventDefault();
      // Order Cancel, Continue, wrapping; with two buttons "next" and
      // "previous" are the same one, only the entry point differs.
      const buttons = [cancelRef.current, continueRef.current];
      const at = buttons.indexOf(document.activeElement as HTMLButtonElement | null);
      const next = at === -1 ? (event.shiftKey ? 1 : 0) : 1 - at;
      buttons[next]?.focus();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [visible]);

  if (!visible) return null;

  return (
    <div
      className="update-confirm-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget) onCancel();
      }}
    >
      <div className="update-confirm-card" role="dialog" aria-modal="true" aria-labelledby={titleId} aria-describedby={messageId}>
        <h2 id={titleId} className="update-confirm-title">
          Update Available
        </h2>
        <p id={messageId} className="update-confirm-message">
          {updateDialogMessage(currentVersionPlatform())}
        </p>
        <div className="update-confirm-actions">
          <button ref={cancelRef} type="button" className="update-confirm-cancel" onClick={onCancel}>
            Cancel
          </button>
          <button ref={continueRef} type="button" className="update-confirm-continue" onClick={onConfirm}>
            Continue
          </button>
        </div>
      </div>
    </div>
  );
}
