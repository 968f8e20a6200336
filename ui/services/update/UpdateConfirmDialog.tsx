// Asks before the program hands the user over to the download address.
// While open it owns the keyboard: Escape cancels and Tab cycles between its
// two buttons only; "Continue" has the focus first.

import { useId } from 'react';

import { DialogFrame } from '../../shared/dialog';
import { currentVersionPlatform, type VersionPlatform } from './platform';
import './update.css';

export interface UpdateConfirmDialogProps {
  visible: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** Only Windows and macOS builds come from an app store; others from the download page. */
function updateDialogMessage(platform: VersionPlatform): string {
  return platform === 'windows' || platform === 'macos'
    ? "You'll be taken to the App Store. Continue?"
    : "You'll be taken to the download page. Continue?";
}

export function UpdateConfirmDialog({ visible, onConfirm, onCancel }: UpdateConfirmDialogProps) {
  const titleId = useId();
  const messageId = useId();

  if (!visible) return null;

  return (
    <div className="update-confirm-backdrop dialog-backdrop" onClick={onCancel}>
      <DialogFrame
        className="update-confirm-card"
        labelledBy={titleId}
        describedBy={messageId}
        onCancel={onCancel}
        initialFocus=".update-confirm-continue"
      >
        <h2 id={titleId} className="update-confirm-title">
          Update Available
        </h2>
        <p id={messageId} className="update-confirm-message">
          {updateDialogMessage(currentVersionPlatform())}
        </p>
        <div className="update-confirm-actions">
          <button type="button" className="update-confirm-cancel" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="update-confirm-continue" onClick={onConfirm}>
            Continue
          </button>
        </div>
      </DialogFrame>
    </div>
  );
}
