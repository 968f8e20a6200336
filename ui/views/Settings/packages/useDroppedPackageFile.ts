// A package file dropped on the window arrives as navigation state on
// "/settings". The location is replaced first so the file is taken once.

import { useEffect, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';

/** The navigation state with which the settings page receives a dropped package. */
export interface SettingsLocationState {
  droppedFilePath: string;
}

function droppedPath(state: unknown): string | null {
  if (typeof state !== 'object' || state === null) return null;
  const path = (state as Partial<SettingsLocationState>).droppedFilePath;
  return typeof path === 'string' && path !== '' ? path : null;
}

export function useDroppedPackageFile(takeDroppedFile: (path: string) => Promise<void>): void {
  const location = useLocation();
  const navigate = useNavigate();
  const path = droppedPath(location.state);
  // A repeated effect run (strict mode) sees the same location before the replace lands.
  const takenFrom = useRef<string | null>(null);

  useEffect(() => {
    if (!path || takenFrom.current === location.key) return;
    takenFrom.current = location.key;
    void navigate('/settings', { replace: true, state: {} });
    void takeDroppedFile(path);
  }, [path, location.key, navigate, takeDroppedFile]);
}
