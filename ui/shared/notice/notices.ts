// The page's notices that outlive the view that raised them, in one store:
// the one slot that long operations end with (the settings page shows it),
// and the stack of short notices (toasts) that the application frame shows
// above everything, so that one raised just before a bulk grid closes stays
// on screen after the grid has gone.

import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';

import { TOAST_DURATION_MS, type PageToast } from './usePageToast';

export type ToastType = 'success' | 'error' | 'info';

/** A button on a notice: choosing it runs `run` and closes the notice. */
export interface ToastAction {
  label: string;
  run: () => void;
  /** The action takes the keyboard focus when the notice shows (the control that led here is gone). */
  takesFocus?: boolean;
}

export interface ToastMessage {
  id: string;
  message: string;
  type: ToastType;
  action?: ToastAction | undefined;
}

/** How long each short notice stays, counted from when it was raised. */
const STACKED_TOAST_MS = 4000;

interface NoticeState {
  /** The one notice slot of long operations. */
  slot: PageToast | null;
  /** The short notices, oldest first. */
  toasts: ToastMessage[];
}

export const noticeStore = createStore<NoticeState>(() => ({ slot: null, toasts: [] }));

/** Every posting starts its own timer, which empties the slot whatever it holds by then. */
export function postNotice(toast: PageToast): void {
  noticeStore.setState({ slot: toast });
  setTimeout(() => noticeStore.setState({ slot: null }), TOAST_DURATION_MS);
}

export function useOperationNotice(): PageToast | null {
  return useStore(noticeStore, (state) => state.slot);
}

export function dismissToast(id: string): void {
  noticeStore.setState((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) }));
}

// A notice with an action waits for the user: a timer would take the action
// away from someone still reading or reaching for it.
function raiseToast(type: ToastType, message: string, action?: ToastAction): void {
  const id = crypto.randomUUID();
  noticeStore.setState((state) => ({ toasts: [...state.toasts, { id, message, type, action }] }));
  if (!action) setTimeout(() => dismissToast(id), STACKED_TOAST_MS);
}

const toastApi = {
  success: (message: string, action?: ToastAction) => raiseToast('success', message, action),
  error: (message: string) => raiseToast('error', message),
  info: (message: string, action?: ToastAction) => raiseToast('info', message, action),
};

/** Raises short notices; the same functions on every call. */
export function useToast(): typeof toastApi {
  return toastApi;
}

export function useToasts(): readonly ToastMessage[] {
  return useStore(noticeStore, (state) => state.toasts);
}
