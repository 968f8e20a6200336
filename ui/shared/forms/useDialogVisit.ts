// A dialog's save can end after a click on the backdrop has closed the
// dialog, and even after the page has opened it again for another record.
// What the save then does (close, show its failure, end "Saving...") belongs
// only to the visit in which it started.

import { useCallback, useEffect, useRef } from 'react';

/** Returns `startVisit`: call it when a save starts; its answer tells whether the dialog is still in that visit. */
export function useDialogVisit(isOpen: boolean): () => () => boolean {
  const visit = useRef(0);
  // Every opening and every closing begins a new visit.
  useEffect(() => {
    visit.current += 1;
  }, [isOpen]);
  return useCallback(() => {
    const started = visit.current;
    return () => visit.current === started;
  }, []);
}
