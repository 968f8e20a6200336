// The package file among the paths dropped on the window.

const PACKAGE_EXTENSION = '.rwpx';

export interface FileDropPayload {
  kind: 'enter' | 'over' | 'drop' | 'leave';
  paths?: string[];
}

/** The first dropped path whose lower-cased form ends in ".rwpx", unchanged; null for other kinds. */
export function droppedPackagePath(payload: FileDropPayload | null | undefined): string | null {
  if (!payload || payload.kind !== 'drop' || !Array.isArray(payload.paths)) return null;
  return (
    payload.paths.find((path) => typeof path === 'string' && path.toLowerCase().endsWith(PACKAGE_EXTENSION)) ?? null
  );
}
