// The database file on disk: where it is, why it would not open, and moving
// a damaged one aside so that the program can start on a new file while the
// old one stays, byte for byte, beside it.

import { invoke } from '../bridge';
import { closeDatabase } from './connection';

/** The platform's code for the per-user application-data folder. */
const APP_DATA_DIRECTORY = 14;
export const DATABASE_FILE = 'ridgeward.db';
// The journal files go first: one left behind beside a later new database
// would be taken for its own and rolled into it.
const JOURNAL_SUFFIXES = ['-journal', '-wal', '-shm'];
export const DATABASE_FILE_NAMES = [...JOURNAL_SUFFIXES.map((suffix) => DATABASE_FILE + suffix), DATABASE_FILE];

export function isMissingFile(failure: unknown): boolean {
  const message = failure instanceof Error ? failure.message : String(failure);
  return /no such file|not found|does not exist|ENOENT/i.test(message);
}

export function dataFolder(): Promise<string> {
  return invoke('plugin:path|resolve_directory', { directory: APP_DATA_DIRECTORY });
}

/**
 * Why the database would not open, as the way on depends on it: only a
 * damaged file (not a database, a malformed image, tables that are not ours)
 * is worth moving aside; a lock that another program holds and a full disk
 * pass, and a folder that may not be written must be made writable.
 */
export type DatabaseFailure = 'damaged' | 'locked' | 'disk-full' | 'write-refused' | 'unreadable';

// The host ends SQLite's failures with the name of its result code.
const SQLITE_CODE = /\(SQLITE_([A-Z]+)\)$/;

const FAILURE_OF_CODE: Partial<Record<string, DatabaseFailure>> = {
  NOTADB: 'damaged',
  CORRUPT: 'damaged',
  // The file opened as a database, but its tables are not ours: another program's file of that name.
  ERROR: 'damaged',
  CONSTRAINT: 'damaged',
  MISMATCH: 'damaged',
  BUSY: 'locked',
  LOCKED: 'locked',
  FULL: 'disk-full',
  READONLY: 'write-refused',
  CANTOPEN: 'write-refused',
  PERM: 'write-refused',
};

/** The failure of opening the database and setting up its tables, from the host's text. */
export function databaseFailureOf(text: string): DatabaseFailure {
  const code = SQLITE_CODE.exec(text.trim())?.[1];
  return (code === undefined ? undefined : FAILURE_OF_CODE[code]) ?? 'unreadable';
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** The local date and time as YYYYMMDD-HHMMSS, for a file name. */
function fileStamp(at: Date): string {
  const date = `${at.getFullYear()}${twoDigits(at.getMonth() + 1)}${twoDigits(at.getDate())}`;
  return `${date}-${twoDigits(at.getHours())}${twoDigits(at.getMinutes())}${twoDigits(at.getSeconds())}`;
}

function rename(oldPath: string, newPath: string): Promise<void> {
  return invoke('plugin:fs|rename', { oldPath, newPath });
}

/**
 * Renames the database file to "ridgeward.db.damaged-<date-time>" beside
 * itself, its journal files with it under the same new name (so that SQLite
 * opens the moved file with its own journal), and answers the new path. The
 * connection is closed first; nothing is deleted or replaced, and should one
 * of the files not move, those moved go back where they were.
 */
export async function moveDatabaseAside(at: Date = new Date()): Promise<string> {
  const folder = await dataFolder();
  await closeDatabase();
  const file = `${folder}/${DATABASE_FILE}`;
  const aside = `${file}.damaged-${fileStamp(at)}`;
  const moved: [string, string][] = [];
  try {
    for (const suffix of [...JOURNAL_SUFFIXES, '']) {
      try {
        await rename(file + suffix, aside + suffix);
        moved.push([file + suffix, aside + suffix]);
      } catch (failure) {
        // A journal that is not there is fine; the database file must move.
        if (suffix === '' || !isMissingFile(failure)) throw failure;
      }
    }
  } catch (failure) {
    for (const [from, to] of moved.reverse()) await rename(to, from).catch(() => undefined);
    throw failure;
  }
  return aside;
}
