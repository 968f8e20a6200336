// Makes an element a layer that holds the keyboard: the focus moves into it
// when it appears, Tab and Shift+Tab cycle inside it (focus-trap), Escape is
// its Cancel, and when it goes the focus returns to the control that opened
// it (focusLayers). Only the topmost layer answers Escape.

import { createFocusTrap } from 'focus-trap';
import { useEffect, useRef, useState, type RefObject } from 'react';

import { closeFocusLayer, focusedControl, isTopFocusLayer, openFocusLayer } from './focusLayers';

export interface FocusLayerOptions {
  /** What Escape does. Without it Escape is left to the layer's content. */
  onCancel?: (() => void) | undefined;
  /** While true Escape does nothing (a save is under way). */
  busy?: boolean | undefined;
  /**
   * A selector inside the layer for the control that takes the focus first
   * (":scope": the layer itself); without it, a field that took the focus
   * itself keeps it, else the first control takes it.
   */
  initialFocus?: string | undefined;
}

/** Call only from a component that is mounted exactly while the layer is shown, with `ref` set on its element. */
export function useFocusLayer(
  ref: RefObject<HTMLElement | null>,
  { onCancel, busy = false, initialFocus }: FocusLayerOptions,
): void {
  const latest = useRef({ onCancel, busy });
  latest.current = { onCancel, busy };
  const firstFocus = useRef(initialFocus);
  // Read while the layer is first drawn: by the time its effects run, a field
  // of the layer may have taken the focus itself (autoFocus).
  const [opener] = useState(focusedControl);

  useEffect(() => {
    const container = ref.current;
    if (!container) return;
    const layer = openFocusLayer(container, opener);
    const selector = firstFocus.current;
    let opened = false;
    const trap = createFocusTrap(container, {
      // Only on opening: when a layer above closes, this one gets the keyboard
      // back with the focus on the control that opened that layer.
      initialFocus: () => {
        if (opened) return undefined;
        opened = true;
        if (selector === ':scope') return container;
        return selector ? (container.querySelector<HTMLElement>(selector) ?? undefined) : undefined;
      },
      fallbackFocus: container,
      escapeDeactivates: false,
      returnFocusOnDeactivate: false,
      // Clicks outside (the backdrop, a notice) keep their own meaning.
      allowOutsideClick: true,
    });
    trap.activate();

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || !isTopFocusLayer(layer)) return;
      const { onCancel: cancel, busy: saving } = latest.current;
      if (!cancel) return;
      // Nothing behind the layer sees this Escape (the page, a grid below a confirmation).
      event.preventDefault();
      event.stopPropagation();
      if (!saving) cancel();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
      trap.deactivate({ returnFocus: false });
      closeFocusLayer(layer);
    };
  }, [ref, opener]);
}
