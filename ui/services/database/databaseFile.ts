// The database file on disk: where it is, why it would not open, and moving
// a damaged one aside so that the program can start on a new file while the
// old one stays, byte for byte, beside it.

import { asciiText, utf8Bytes } from '../../shared/codec';
import { invoke, invokeForBytes, invokeWithBytes } from '../bridge';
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

// The stamp of a move under way, written before its first rename and removed
// after its last: a move cut short (the program killed between two renames)
// is finished under the same stamp, so that the file and its journals stay
// one set.
const MOVE_RECORD = `${DATABASE_FILE}.moving`;
const STAMP = /^\d{8}-\d{6}$/;

async function stampOfMoveUnderWay(record: string): Promise<string | undefined> {
  try {
    const stamp = asciiText(await invokeForBytes('plugin:fs|read_file', { path: record })).trim();
    return STAMP.test(stamp) ? stamp : undefined;
  } catch (failure) {
    if (isMissingFile(failure)) return undefined;
    throw failure;
  }
}

function writeMoveRecord(record: string, stamp: string): Promise<void> {
  return invokeWithBytes('plugin:fs|write_file', utf8Bytes(stamp), {
    'X-Ridgeward-Path': encodeURIComponent(record),
    'X-Ridgeward-Options': '{}',
  });
}

function removeMoveRecord(record: string): Promise<void> {
  return invoke('plugin:fs|remove', { path: record, options: { recursive: false } });
}

/**
 * Renames the file and its journals to `aside`, journals first; a journal
 * that is not there is passed, and so is the file itself when a move cut
 * short is finished (it may have moved before the record was removed).
 * Should one not move, those moved by this call go back; answers the
 * failure, and whether every one of them did go back.
 */
async function renameSet(
  file: string,
  aside: string,
  finishing: boolean,
): Promise<{ failure: unknown; restored: boolean } | undefined> {
  const moved: [string, string][] = [];
  for (const suffix of [...JOURNAL_SUFFIXES, '']) {
    try {
      await rename(file + suffix, aside + suffix);
      moved.push([file + suffix, aside + suffix]);
    } catch (failure) {
      if (isMissingFile(failure) && (suffix !== '' || finishing)) continue;
      let restored = true;
      for (const [from, to] of moved.reverse()) await rename(to, from).catch(() => (restored = false));
      return { failure, restored };
    }
  }
  return undefined;
}

async function moveSet(folder: string, stamp: string, finishing: boolean): Promise<string> {
  const file = `${folder}/${DATABASE_FILE}`;
  const record = `${folder}/${MOVE_RECORD}`;
  const aside = `${file}.damaged-${stamp}`;
  await writeMoveRecord(record, stamp);
  const failed = await renameSet(file, aside, finishing);
  if (failed) {
    // A fresh move that left nothing under its stamp is no move under way.
    // Otherwise the record stays, and the next move finishes under its stamp;
    // so does one that could not be removed, which only names that stamp.
    if (!finishing && failed.restored) await removeMoveRecord(record).catch(() => undefined);
    throw failed.failure;
  }
  await removeMoveRecord(record);
  return aside;
}

/**
 * Finishes a move of the damaged file that was cut short, before anything
 * opens the database: what still sits at the file's names goes under the
 * stamp that part of the set already has. Answers the moved file's path, or
 * nothing when no move was under way.
 */
export async function finishInterruptedMove(): Promise<string | undefined> {
  const folder = await dataFolder();
  const stamp = await stampOfMoveUnderWay(`${folder}/${MOVE_RECORD}`);
  return stamp === undefined ? undefined : moveSet(folder, stamp, true);
}

/**
 * Renames the database file to "ridgeward.db.damaged-<date-time>" beside
 * itself, its journal files with it under the same new name (so that SQLite
 * opens the moved file with its own journal), and answers the new path. The
 * connection is closed first; nothing is deleted or replaced, and should one
 * of the files not move, those moved go back where they were. A move found
 * cut short is finished instead, under its own stamp.
 */
export async function moveDatabaseAside(at: Date = new Date()): Promise<string> {
  const folder = await dataFolder();
  await closeDatabase();
  const underWay = await stampOfMoveUnderWay(`${folder}/${MOVE_RECORD}`);
  return moveSet(folder, underWay ?? fileStamp(at), underWay !== undefined);
}
