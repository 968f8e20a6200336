// The lock screens keep the keyboard on their PIN field: the web view may
// hand the focus elsewhere while the window settles, so the field is focused
// again a few times after it appears and whenever the window regains focus.

import { useEffect, type RefObject } from 'react';

const SETUP_FOCUS_RETRIES_MS = [10, 50, 100, 200, 350, 500, 750];
const ENTRY_FOCUS_RETRIES_MS = [50, 150, 300, 500];

type FieldRef = RefObject<HTMLInputElement | null>;

/**
 * Blurs, then on the next frame focuses and selects; the retries do the same
 * only while the field lacks the focus, so that digits typed in the first
 * moments are never selected and overwritten. Re-runs when `trigger` changes.
 */
export function useRefocusAndSelect(fieldRef: FieldRef, trigger: unknown): void {
  useEffect(() => {
    const focusAndSelect = () => {
      const field = fieldRef.current;
      if (!field) return;
      field.focus();
      field.select();
    };
    const regainFocus = () => {
      if (fieldRef.current && document.activeElement !== fieldRef.current) focusAndSelect();
    };
    fieldRef.current?.blur();
    const frame = requestAnimationFrame(focusAndSelect);
    const timers = SETUP_FOCUS_RETRIES_MS.map((delay) => setTimeout(regainFocus, delay));
    return () => {
      cancelAnimationFrame(frame);
      timers.forEach(clearTimeout);
    };
  }, [fieldRef, trigger]);
}

/** Focuses the field when it is not focused, once and at each retry. */
export function useInitialFocus(fieldRef: FieldRef): void {
  useEffect(() => {
    const focusIfNeeded = () => {
      const field = fieldRef.current;
      if (field && document.activeElement !== field) field.focus();
    };
    focusIfNeeded();
    const timers = ENTRY_FOCUS_RETRIES_MS.map((delay) => setTimeout(focusIfNeeded, delay));
    return () => timers.forEach(clearTimeout);
  }, [fieldRef]);
}

export function useFocusOnWindowFocus(fieldRef: FieldRef): void {
  useEffect(() => {
    const onFocus = () => fieldRef.current?.focus();
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  }, [fieldRef]);
}
