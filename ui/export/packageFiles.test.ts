// Package files through the real host services: scripted dialog answers, the
// host's file reads and writes, the format module in between.

import { truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { startDevhost, testEndpoint, type Devhost } from '../../tests/page/devhost';
import { logger } from '../shared/logger';
import {
  decryptBulkBackupFile,
  decryptPackageFile,
  exportBulkBackupToFile,
  exportPackageToFile,
  peekPackageFile,
  selectPackageFile,
} from './packageFiles';
import { makeBundle, PASSWORD } from './testing/packageFixtures';

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost();
});

afterAll(async () => {
  await host?.stop();
});

interface LogEntry {
  command: string;
  args: Record<string, unknown>;
}

async function lastDialogArgs(command: string): Promise<Record<string, unknown> | undefined> {
  const log = (await testEndpoint(host, '/__test/log')) as LogEntry[];
  return log.filter((entry) => entry.command === command).at(-1)?.args;
}

async function answerDialogs(...answers: unknown[]): Promise<void> {
  await testEndpoint(host, '/__test/dialogs', answers);
}

const family = makeBundle('Family 2026', 3);

/** Without a path no dialog answer is queued: the export is expected to stop before asking. */
async function exportFamily(path: string | null | undefined, password = PASSWORD, expiryDays: number | undefined = 30) {
  if (path !== undefined) await answerDialogs(path);
  return exportPackageToFile(family, password, expiryDays, {
    appVersion: '1.14.0',
    taxRateOverrides: { EUR: 0.2 },
  });
}

describe('single packages', () => {
  it('saves under the default name, peeks without a password and decrypts back into records', async () => {
    const target = join(host.home, 'Family.RWPX');
    expect(await exportFamily(target)).toEqual({ success: true, message: `Encrypted package saved to ${target}` });
    expect(await lastDialogArgs('plugin:dialog|save')).toMatchObject({
      filters: [{ name: 'Ridgeward Package', extensions: ['rwpx'] }],
      title: 'Save Encrypted Package',
      defaultPath: expect.stringMatching(/^Family_2026_[A-Z][a-z]{2} \d{1,2}, \d{4}\.rwpx$/),
    });

    const peek = await peekPackageFile(target);
    expect(peek).toMatchObject({ success: true, isBulk: false, filePath: target });
    expect(peek.metadata).toEqual({
      portfolioName: 'Family 2026',
      exportedAt: expect.any(String),
      assetCount: 3,
      liabilityCount: 1,
    });

    const opened = await decryptPackageFile(target, PASSWORD);
    expect(opened.success).toBe(true);
    expect(opened.data?.portfolio.id).toBe(family.portfolio.id);
    expect(opened.data?.assets.map((asset) => asset.id)).toEqual(family.assets.map((asset) => asset.id));
    expect(opened.data?.assets[0]?.createdAt).toBeInstanceOf(Date);
    expect(opened.data).toMatchObject({
      appVersion: '1.14.0',
      taxRateOverrides: { EUR: 0.2 },
      expiresAt: expect.any(String),
    });

    expect(await decryptPackageFile(target, 'Wrong-Password-1')).toEqual({
      success: false,
      error: 'Incorrect password',
    });
  });

  it('refuses a weak password with every failed rule, before any dialog', async () => {
    const result = await exportFamily(undefined, 'abcdefgh');
    expect(result).toEqual({
      success: false,
      error: 'Password must contain at least one uppercase letter\nPassword must contain at least one number',
    });
  });

  it('a dismissed save dialog is a cancel and logs nothing', async () => {
    const error = vi.spyOn(logger, 'error');
    expect(await exportFamily(null)).toEqual({ success: false, cancelled: true });
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it('an expiry out of range is a failure of the export', async () => {
    const error = vi.spyOn(logger, 'error').mockImplementation(() => {});
    const result = await exportFamily(undefined, PASSWORD, 91);
    expect(result).toEqual({
      success: false,
      error: 'Failed to export package: Expiry date cannot be more than 90 days in the future',
    });
    expect(error).toHaveBeenCalledWith('Encrypted package export error:', expect.any(Error));
    error.mockRestore();
  });
});

// Regression: a value that did not decrypt went into packages as 0.
describe('a value that could not be read', () => {
  const withUnreadable = () => {
    const bundle = makeBundle('Family 2026', 3);
    bundle.assets[1] = {
      ...bundle.assets[1]!,
      description: 'Lake house',
      marketValue: NaN,
      unreadable: { market_value: 'stored' },
    };
    return bundle;
  };
  it.each([
    ['a package', () => exportPackageToFile(withUnreadable(), PASSWORD, 30), 'Failed to export package'],
    [
      'a backup',
      () => exportBulkBackupToFile([makeBundle('Other'), withUnreadable()], PASSWORD),
      'Failed to export backup',
    ],
  ])('stops %s before any dialog, naming the field and its record', async (_case, exportIt, prefix) => {
    expect(await exportIt()).toEqual({
      success: false,
      error: `${prefix}: The market value of "Lake house" could not be read; correct it before exporting`,
    });
  });
});

describe('peeking', () => {
  it.each([
    ['a .zip name', 'backup.zip', undefined, 'Not a Ridgeward Package (.rwpx) file'],
    ['a file that is no archive', 'text.rwpx', 'just some text', 'Invalid or corrupted package file'],
  ])('refuses %s', async (_case, name, content, error) => {
    const path = join(host.home, name);
    if (content !== undefined) writeFileSync(path, content);
    expect(await peekPackageFile(path)).toEqual({ success: false, error });
  });

  // Guards against a picked video or disk image being read whole (1 GiB took minutes and gigabytes).
  it('refuses a file far larger than any package without reading it, in every reader', async () => {
    const path = join(host.home, 'video.rwpx');
    writeFileSync(path, '');
    truncateSync(path, 2 ** 30); // sparse: nothing to read but its size
    const refused = { success: false, error: 'Not a Ridgeward Package (.rwpx) file' };
    expect(await peekPackageFile(path)).toEqual(refused);
    expect(await decryptPackageFile(path, PASSWORD)).toEqual(refused);
    expect(await decryptBulkBackupFile(path, PASSWORD)).toEqual(refused);
    const reads = ((await testEndpoint(host, '/__test/log')) as LogEntry[]).filter(
      (entry) => entry.command === 'plugin:fs|read_file',
    );
    expect(reads.at(-1)?.args).toEqual({ path, maxBytes: 512 * 1024 * 1024 });
  });

  it('a file that cannot be read is a logged failure', async () => {
    const error = vi.spyOn(logger, 'error').mockImplementation(() => {});
    const result = await peekPackageFile(join(host.home, 'missing.rwpx'));
    expect(result.success).toBe(false);
    expect(result.error).toMatch(/^Failed to read package: /);
    expect(error).toHaveBeenCalledWith('Package peek error:', expect.anything());
    error.mockRestore();
  });
});

describe('choosing a file', () => {
  it.each([
    ['a dismissed dialog', null],
    ['a list of paths', ['/a.rwpx', '/b.rwpx']],
  ])('%s is a cancel', async (_case, answer) => {
    await answerDialogs(answer);
    expect(await selectPackageFile()).toEqual({ success: false, error: 'File selection cancelled' });
    expect(await lastDialogArgs('plugin:dialog|open')).toEqual({
      filters: [{ name: 'Ridgeward Package', extensions: ['rwpx'] }],
      title: 'Select Package File',
      multiple: false,
    });
  });
});

describe('bulk backups', () => {
  it('saves under the dated name without a title, peeks as bulk and decrypts every portfolio', async () => {
    const target = join(host.home, 'all.rwpx');
    const bundles = [makeBundle('A', 1), makeBundle('B', 2)];
    await answerDialogs(target);
    expect(await exportBulkBackupToFile(bundles, 'short', { appVersion: '1.14.0' })).toEqual({
      success: true,
      message: 'Backup exported successfully',
    });
    const today = new Date().toISOString().slice(0, 10);
    expect(await lastDialogArgs('plugin:dialog|save')).toEqual({
      defaultPath: `Ridgeward_Backup_${today}.rwpx`,
      filters: [{ name: 'Encrypted Backup', extensions: ['rwpx'] }],
    });

    await answerDialogs(target);
    const peek = await selectPackageFile();
    expect(peek).toMatchObject({ success: true, isBulk: true, filePath: target });
    expect(peek.bulkMetadata).toMatchObject({ portfolioCount: 2, portfolioNames: ['A', 'B'], totalAssetCount: 3 });

    const opened = await decryptBulkBackupFile(target, 'short');
    expect(opened.packages?.map((entry) => entry.portfolio.name)).toEqual(['A', 'B']);
    expect(await decryptBulkBackupFile(target, 'other')).toEqual({ success: false, error: 'Incorrect password' });
  });
});
