// Hostile archives: entries that would unpack to far more than any real
// package are refused before they are unpacked, and describing a package
// before its password never unpacks the encrypted data.
// Regression: a 3 MB file that unpacked to gigabytes crashed the page.

import { randomBytes } from 'node:crypto';

import { zipSync, strToU8 } from 'fflate';
import { describe, expect, it } from 'vitest';

import {
  exportBulkBackup,
  importBulkBackup,
  importEncryptedPackage,
  readPackageMetadataRaw,
} from '../encryptedPackage';
import { makeBundle, PASSWORD, unzipToEntries } from '../testing/packageFixtures';
import { MAX_INFLATED_BYTES } from './archive';

const MiB = 1024 * 1024;

/** Each local header of the archive: where it stands and the entry's name. */
function localHeaders(bytes: Buffer): Array<{ at: number; name: string }> {
  const headers: Array<{ at: number; name: string }> = [];
  let at = 0;
  while (at + 30 <= bytes.length && bytes.readUInt32LE(at) === 0x04034b50) {
    const nameLength = bytes.readUInt16LE(at + 26);
    headers.push({ at, name: bytes.toString('utf8', at + 30, at + 30 + nameLength) });
    at += 30 + nameLength + bytes.readUInt16LE(at + 28) + bytes.readUInt32LE(at + 18);
  }
  return headers;
}

/** Sets the unpacked size that the archive declares for one entry, in both of its headers. */
function declareSize(archive: Uint8Array, name: string, size: number): Buffer {
  const bytes = Buffer.from(archive);
  for (const header of localHeaders(bytes)) if (header.name === name) bytes.writeUInt32LE(size, header.at + 22);
  for (let at = 0; at + 46 <= bytes.length; at++) {
    if (bytes.readUInt32LE(at) !== 0x02014b50) continue;
    const nameLength = bytes.readUInt16LE(at + 28);
    if (bytes.toString('utf8', at + 46, at + 46 + nameLength) === name) bytes.writeUInt32LE(size, at + 24);
  }
  return bytes;
}

/** Breaks the deflate stream of one entry: its first block gets the reserved block type. */
function breakDeflate(archive: string, name: string): string {
  const bytes = Buffer.from(archive, 'base64');
  for (const header of localHeaders(bytes)) {
    if (header.name !== name) continue;
    bytes[header.at + 30 + bytes.readUInt16LE(header.at + 26) + bytes.readUInt16LE(header.at + 28)] = 0x07;
  }
  return bytes.toString('base64');
}

/** A real package with its data.enc replaced by deflated noise that declares `declared` bytes. */
async function withBombedData(noiseBytes: number, declared: number): Promise<string> {
  const { portfolio, assets, liabilities, incomes, expenses } = makeBundle('Bombed', 1);
  const real = unzipToEntries(
    await exportBulkBackup([{ portfolio, assets, liabilities, incomes, expenses }], PASSWORD),
  );
  const archive = zipSync({
    'metadata.json': [strToU8(real.metadata ?? ''), { level: 0 }],
    'data.enc': [strToU8(randomBytes(noiseBytes).toString('base64')), { level: 6 }],
    'salt.txt': [strToU8(real.salt ?? ''), { level: 0 }],
    'iv.txt': [strToU8(real.iv ?? ''), { level: 0 }],
  });
  return declareSize(archive, 'data.enc', declared).toString('base64');
}

const cases = [
  { name: 'more than the total bound, at a plausible ratio', noise: 3 * MiB, declared: MAX_INFLATED_BYTES + MiB },
  { name: 'a ratio no real package reaches', noise: 160 * 1024, declared: 64 * MiB },
];

describe('archives that would unpack beyond the bounds', () => {
  it.each(cases)('$name: refused by both openers as an invalid package', async ({ noise, declared }) => {
    const archive = await withBombedData(noise, declared);
    const single = await importEncryptedPackage(archive, PASSWORD);
    const bulk = await importBulkBackup(archive, PASSWORD);
    for (const result of [single, bulk]) {
      expect(result.success).toBe(false);
      expect(result.error).toMatch(/^Invalid package: /);
    }
  });

  it('are still described from their plain metadata: the encrypted data is not unpacked before the password', async () => {
    // Unpacking this data.enc at all fails, so only a reader that leaves it alone can describe the package.
    const archive = breakDeflate(await withBombedData(16 * 1024, 22 * 1024), 'data.enc');
    expect(readPackageMetadataRaw(archive)).toMatchObject({ isBulk: true, portfolioNames: ['Bombed'] });
    expect((await importBulkBackup(archive, PASSWORD)).error).toMatch(/^Failed to import bulk backup: /);
  });
});
