// The one long operation that may run at a time. Its state lives outside any
// page, as does the notice its end posts (notices.ts): leaving the page and
// coming back finds the overlay still up while the work goes on, and the
// result notice still there once it ends. While an operation runs, nothing
// else may start one.

import { useEffect } from 'react';
import { useStore } from 'zustand';
import { createStore } from 'zustand/vanilla';

import { postNotice } from './notices';

export interface LongOperationState {
  /** The overlay's progress text; null while no long operation runs. */
  busyText: string | null;
}

export const longOperationStore = createStore<LongOperationState>(() => ({ busyText: null }));

const OPERATION_RUNNING = 'Please wait until the current operation has finished';

export function setBusyText(text: string | null): void {
  longOperationStore.setState({ busyText: text });
}

export function isLongOperationRunning(): boolean {
  return longOperationStore.getState().busyText !== null;
}

/**
 * Runs `start` unless a long operation is running; then it is refused with
 * a notice. For what arrives from outside the page (host menu, dropped file).
 */
export function unlessOperationRunning(start: () => void): void {
  if (isLongOperationRunning()) postNotice({ type: 'error', text: OPERATION_RUNNING });
  else start();
}

export function useBusyText(): string | null {
  return useStore(longOperationStore, (state) => state.busyText);
}

const KEY_EVENTS = ['keydown', 'keypress', 'keyup'] as const;

function stopWhileRunning(event: Event): void {
  if (!isLongOperationRunning()) return;
  event.preventDefault();
  event.stopImmediatePropagation();
}

/**
 * Keeps keys from the page while a long operation runs (the overlay stops
 * only the mouse). The listener stays installed while the caller is shown and
 * reads the running state at each key, so a key pressed before the overlay
 * is drawn is stopped as well: an Enter repeated on the button that started
 * an operation never starts it again.
 */
export function useLongOperationKeyGuard(): void {
  useEffect(() => {
    for (const type of KEY_EVENTS) window.addEventListener(type, stopWhileRunning, { capture: true });
    return () => {
      for (const type of KEY_EVENTS) window.removeEventListener(type, stopWhileRunning, { capture: true });
    };
  }, []);
}
