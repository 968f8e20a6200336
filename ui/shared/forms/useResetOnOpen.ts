// A dialog that stays mounted while closed starts every opening afresh. The
// reset runs in the render that opens it, so the dialog is drawn once,
// already reset; an effect would let it be drawn with the last visit's state
// and then drawn again, each time painted.

import { useState } from 'react';

const sameValues = (a: readonly unknown[] | null, b: readonly unknown[] | null) =>
  a === b || (a !== null && b !== null && a.length === b.length && a.every((value, i) => Object.is(value, b[i])));

/**
 * Calls `reset`, which may set only the calling component's own state, when
 * the dialog opens and whenever one of `openedWith` (what it opens with)
 * changes while it is open.
 */
export function useResetOnOpen(isOpen: boolean, openedWith: readonly unknown[], reset: () => void): void {
  const [seen, setSeen] = useState<readonly unknown[] | null>(null);
  const current = isOpen ? openedWith : null;
  if (sameValues(seen, current)) return;
  setSeen(current);
  if (current) reset();
}
