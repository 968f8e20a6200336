// The ZIP container of a package. Entries are written in the given order and
// stored without compression; reading finds entries by exact name at the top
// level, whatever their order and whether they are stored or deflated.

import { unzipSync, zipSync, type Zippable } from 'fflate';

import { base64ToBytes, decodeUtf8Strict, utf8Bytes } from './codec';

export const PACKAGE_ENTRY_NAMES = ['metadata.json', 'data.enc', 'salt.txt', 'iv.txt'] as const;
export type PackageEntryName = (typeof PACKAGE_ENTRY_NAMES)[number];

export type PackageEntries = Partial<Record<PackageEntryName, Uint8Array>>;

const KNOWN_NAMES: ReadonlySet<string> = new Set(PACKAGE_ENTRY_NAMES);

/** Writes text entries (UTF-8) in the order given. */
export function writeArchive(entries: ReadonlyArray<readonly [PackageEntryName, string]>): Uint8Array<ArrayBuffer> {
  const zippable: Zippable = {};
  for (const [name, text] of entries) zippable[name] = [utf8Bytes(text), { level: 0 }];
  return zipSync(zippable);
}

/** Raises when the bytes are not a readable ZIP archive. Other entries are skipped unread. */
export function readArchive(bytes: Uint8Array): PackageEntries {
  const files = unzipSync(bytes, { filter: (file) => KNOWN_NAMES.has(file.name) });
  const entries: PackageEntries = {};
  for (const name of PACKAGE_ENTRY_NAMES) {
    const content = files[name];
    if (content) entries[name] = content;
  }
  return entries;
}

/** The bytes behind an entry that holds Base64 text (data.enc, salt.txt, iv.txt). */
export function decodeBase64Entry(entry: Uint8Array): Uint8Array<ArrayBuffer> {
  return base64ToBytes(decodeUtf8Strict(entry));
}
