// The ZIP container of a package. Entries are written in the given order and
// stored without compression; reading finds entries by exact name at the top
// level, whatever their order and whether they are stored or deflated.

import { unzipSync, zipSync, type UnzipFileInfo, type Zippable } from 'fflate';

import { paddedBase64ToBytes, utf8Bytes, utf8Text } from '../../shared/codec';
import { PackageRefusal } from './refusal';

export const PACKAGE_ENTRY_NAMES = ['metadata.json', 'data.enc', 'salt.txt', 'iv.txt'] as const;
export type PackageEntryName = (typeof PACKAGE_ENTRY_NAMES)[number];

export type PackageEntries = Partial<Record<PackageEntryName, Uint8Array>>;

/**
 * Bounds on what deflated entries may unpack to. A real package is mostly
 * Base64 text, which deflates to about three quarters of its size; these lie
 * far above any real one and keep a small hostile file from filling memory.
 */
export const MAX_INFLATED_BYTES = 256 * 1024 * 1024;
const MAX_INFLATION_RATIO = 100;
/** Entries up to this size are never refused for their ratio: tiny texts deflate well. */
const RATIO_FREE_BYTES = 1024 * 1024;

const TOO_LARGE = 'Invalid package: its contents unpack beyond the size limit';

/** Writes text entries (UTF-8) in the order given. */
export function writeArchive(entries: ReadonlyArray<readonly [PackageEntryName, string]>): Uint8Array<ArrayBuffer> {
  const zippable: Zippable = {};
  for (const [name, text] of entries) zippable[name] = [utf8Bytes(text), { level: 0 }];
  return zipSync(zippable);
}

/**
 * Checks each wanted entry's declared size before it is unpacked. The reader
 * unpacks into a buffer of exactly the declared size, so an entry that lies
 * about its size still cannot unpack beyond it.
 */
function sizeGuard(wanted: ReadonlySet<string>): (file: UnzipFileInfo) => boolean {
  let inflatedTotal = 0;
  return (file) => {
    if (!wanted.has(file.name)) return false;
    if (file.compression === 0) return true;
    inflatedTotal += file.originalSize;
    const ratioRefused = file.originalSize > RATIO_FREE_BYTES && file.originalSize > file.size * MAX_INFLATION_RATIO;
    if (inflatedTotal > MAX_INFLATED_BYTES || ratioRefused) throw new PackageRefusal(TOO_LARGE);
    return true;
  };
}

/**
 * Reads only the named entries; others are skipped unread. Raises when the
 * bytes are not a readable ZIP archive, and with "Invalid package: ..." when
 * the wanted entries would unpack beyond the bounds.
 */
export function readArchive(
  bytes: Uint8Array,
  names: readonly PackageEntryName[] = PACKAGE_ENTRY_NAMES,
): PackageEntries {
  const files = unzipSync(bytes, { filter: sizeGuard(new Set(names)) });
  const entries: PackageEntries = {};
  for (const name of names) {
    const content = files[name];
    if (content) entries[name] = content;
  }
  return entries;
}

/** The bytes behind an entry that holds Base64 text (data.enc, salt.txt, iv.txt). */
export function decodeBase64Entry(entry: Uint8Array): Uint8Array<ArrayBuffer> {
  return paddedBase64ToBytes(utf8Text(entry));
}
