// Saving a file the user picks: the host's save dialog, then the host's file
// write. Shared by the exports that write files.

import { invoke, invokeWithBytes } from '../services/bridge';

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  defaultPath: string;
  filters: FileFilter[];
  /** Left out, the dialog carries the platform's own title. */
  title?: string;
}

/** The chosen path, or nothing when the user dismissed the dialog. */
export async function askSavePath(options: SaveDialogOptions): Promise<string | undefined> {
  const path = await invoke('plugin:dialog|save', options);
  return typeof path === 'string' && path !== '' ? path : undefined;
}

/** Writes the bytes to the path, replacing the file; rejects with the host's reason. */
export async function writeFileBytes(path: string, bytes: Uint8Array): Promise<void> {
  await invokeWithBytes('plugin:fs|write_file', bytes, {
    'X-Ridgeward-Path': encodeURIComponent(path),
    'X-Ridgeward-Options': '{}',
  });
}
