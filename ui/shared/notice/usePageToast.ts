// One notice slot of the page. The clearing is set when an operation ends
// and empties the slot whatever notice it holds by then.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

export interface PageToast {
  type: 'success' | 'error';
  text: string;
}

export const TOAST_DURATION_MS = 5000;

export interface PageToastSlot {
  toast: PageToast | null;
  show: (toast: PageToast) => void;
  clear: () => void;
  /** Clears the slot `TOAST_DURATION_MS` from now. */
  clearLater: () => void;
}

export function usePageToast(): PageToastSlot {
  const [toast, setToast] = useState<PageToast | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const clear = useCallback(() => setToast(null), []);
  const clearLater = useCallback(() => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setToast(null);
    }, TOAST_DURATION_MS);
    timers.current.add(timer);
  }, []);

  return useMemo(() => ({ toast, show: setToast, clear, clearLater }), [toast, clear, clearLater]);
}
