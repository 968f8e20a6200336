// The stack of short notices, drawn by the application frame in the page's
// own tree: fixed at the top right above every dialog, oldest on top. The
// stack lets clicks pass through; each notice takes its own.

import { useEffect, useRef } from 'react';

import { dismissToast, useToasts, type ToastMessage, type ToastType } from './notices';
import './toasts.css';

const ICONS: Record<ToastType, string> = { success: '✓', error: '✕', info: 'ℹ' };

export function Toast({ toast, onClose }: { toast: ToastMessage; onClose: (id: string) => void }) {
  const actionRef = useRef<HTMLButtonElement>(null);
  const takesFocus = toast.action?.takesFocus === true;
  // An effect, not autoFocus: a dialog closing in the same update lets go of the keyboard first.
  useEffect(() => {
    if (takesFocus) actionRef.current?.focus();
  }, [takesFocus]);
  return (
    <div role="alert" className={`toast toast-${toast.type}`}>
      <div className="toast-content">
        <span className="toast-icon">{ICONS[toast.type]}</span>
        <span className="toast-message">{toast.message}</span>
      </div>
      {toast.action && (
        <button
          ref={actionRef}
          type="button"
          className="toast-action"
          onClick={() => {
            toast.action?.run();
            onClose(toast.id);
          }}
        >
          {toast.action.label}
        </button>
      )}
      <button type="button" className="toast-close" aria-label="Close notification" onClick={() => onClose(toast.id)}>
        ×
      </button>
    </div>
  );
}

export function ToastContainer() {
  const toasts = useToasts();
  if (toasts.length === 0) return null;
  return (
    <div className="toast-container" aria-live="polite" aria-atomic="false">
      {toasts.map((toast) => (
        <Toast key={toast.id} toast={toast} onClose={dismissToast} />
      ))}
    </div>
  );
}
