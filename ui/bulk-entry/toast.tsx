// Short notices. The list lives in one window-wide store with its own stack
// element, so that a notice raised just before a grid closes outlives it.

import { useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'warning' | 'info';

export interface ToastMessage {
  id: string;
  message: string;
  type: ToastType;
  /** Milliseconds; absent or 0 means the default. */
  duration?: number;
}

const DEFAULT_DURATION = 4000;
const ICONS: Record<ToastType, string> = { success: '✓', error: '✕', warning: '⚠', info: 'ℹ' };

interface ToastList {
  toasts: ToastMessage[];
  add: (toast: ToastMessage) => void;
  remove: (id: string) => void;
  clear: () => void;
}

const useToastList = create<ToastList>((set) => ({
  toasts: [],
  add: (toast) => set((state) => ({ toasts: [...state.toasts, toast] })),
  remove: (id) => set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) })),
  clear: () => set({ toasts: [] }),
}));

export function Toast({ toast, onClose }: { toast: ToastMessage; onClose: (id: string) => void }) {
  useEffect(() => {
    const timer = window.setTimeout(() => onClose(toast.id), toast.duration || DEFAULT_DURATION);
    return () => window.clearTimeout(timer);
  }, [toast.id, toast.duration, onClose]);
  return (
    <div role="alert" className={`toast toast-${toast.type}`}>
      <div className="toast-content">
        <span className="toast-icon">{ICONS[toast.type]}</span>
        <span className="toast-message">{toast.message}</span>
      </div>
      <button type="button" className="toast-close" aria-label="Close notification" onClick={() => onClose(toast.id)}>
        ×
      </button>
    </div>
  );
}

export function ToastContainer({ toasts, onClose }: { toasts: readonly ToastMessage[]; onClose: (id: string) => void }) {
  if (toasts.length === 0) return null;
  return (
    <div className="toast-container" aria-live="polite" aria-atomic="false">
      {toasts.map((toast) => (
        <Toast key={toast.id} toast={toast} onClose={onClose} />
      ))}
    </div>
  );
}

function WindowToasts() {
  const toasts = useToastList((state) => state.toasts);
  const remove = useToastList((state) => state.remove);
  return <ToastContainer toasts={toasts} onClose={remove} />;
}

let stackMounted = false;
function ensureStack() {
  if (stackMounted) return;
  stackMounted = true;
  const host = document.createElement('div');
  host.className = 'toast-host';
  document.body.appendChild(host);
  createRoot(host).render(<WindowToasts />);
}

function showToast(message: string, type: ToastType = 'info', duration?: number): string {
  ensureStack();
  const id = crypto.randomUUID();
  useToastList.getState().add({ id, message, type, ...(duration ? { duration } : {}) });
  return id;
}

const toastApi = {
  showToast,
  success: (message: string, duration?: number) => showToast(message, 'success', duration),
  error: (message: string, duration?: number) => showToast(message, 'error', duration),
  warning: (message: string, duration?: number) => showToast(message, 'warning', duration),
  info: (message: string, duration?: number) => showToast(message, 'info', duration),
  removeToast: (id: string) => useToastList.getState().remove(id),
  clearAll: () => useToastList.getState().clear(),
};

export function useToast() {
  return toastApi;
}
