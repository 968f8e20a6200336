// The report's saving path against the real host services: the save dialog
// (scripted answers), the file write and the host's PDF protection.

import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { startDevhost, testEndpoint, type Devhost } from '../../tests/page/devhost';
import { computeSummary } from '../shared/analytics';
import { logger } from '../shared/logger';
import { asset, pdfPages, pdfTitle, portfolio } from './pdf/__fixtures__/reportFixtures';
import { addPasswordProtection } from './pdfProtection';
import { exportPdfReport } from './pdfReport';
import type { PasswordProtectionSettings } from './reportTypes';

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost();
});

afterAll(async () => {
  await host?.stop();
});

const owner = portfolio({ name: 'Smith & Co. 2026' });
const assets = [asset({ category: 'CASH', description: 'Checking', marketValue: 1500 })];
const summary = computeSummary(assets, [], [], []);

async function exportTo(answer: string | null, protection: PasswordProtectionSettings = { enabled: false }) {
  await testEndpoint(host, '/__test/dialogs', [answer]);
  return exportPdfReport(
    { portfolio: owner, assets, liabilities: [], incomes: [], expenses: [], summary },
    protection,
    {},
  );
}

interface LogEntry {
  command: string;
  args: Record<string, unknown>;
}

describe('exportPdfReport', () => {
  it('asks for the target with the default name and writes the report there', async () => {
    const target = join(host.home, 'report.pdf');
    const result = await exportTo(target);
    expect(result).toEqual({ success: true, message: `PDF report saved to ${target}` });

    const log = (await testEndpoint(host, '/__test/log')) as LogEntry[];
    expect(log.filter((entry) => entry.command === 'plugin:dialog|save').at(-1)?.args).toEqual({
      defaultPath: 'Smith___Co__2026_Report.pdf',
      filters: [{ name: 'PDF Document', extensions: ['pdf'] }],
      title: 'Save PDF Report',
    });
    const pages = pdfPages(readFileSync(target));
    expect(pages).toHaveLength(3);
    expect(pages[0]).toContain('Portfolio: Smith & Co. 2026');
  });

  it('a dismissed dialog is a cancel, not a failure, and writes nothing', async () => {
    const error = vi.spyOn(logger, 'error');
    expect(await exportTo(null)).toEqual({ success: false, cancelled: true });
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it('protects the file with the password (AES-256, revision 6) and says so', async () => {
    const password = 'pässwörd 42';
    const target = join(host.home, 'protected.pdf');
    const result = await exportTo(target, { enabled: true, password, hint: 'umlauts' });
    expect(result).toEqual({ success: true, message: `PDF report saved to ${target} (password protected)` });

    const encryption = execFileSync('qpdf', ['--show-encryption', `--password=${password}`, target], {
      encoding: 'utf8',
    });
    expect(encryption).toMatch(/R = 6/);
    expect(encryption).toMatch(/AESv3/);
    expect(pdfPages(readFileSync(target), password)[0]).toContain('Quantitative Package Report');
    expect(spawnSync('pdftotext', [target, '-']).status).not.toBe(0);
    // The title is encrypted with the rest: readable with the password only, never in the file as text.
    expect(pdfTitle(readFileSync(target), password)).toBe('Quantitative Package Report - Smith & Co. 2026');
    expect(readFileSync(target).includes('Smith')).toBe(false);
  });

  it('protection switched on without a password leaves the file open and claims nothing', async () => {
    const target = join(host.home, 'open.pdf');
    const result = await exportTo(target, { enabled: true, password: '' });
    expect(result).toEqual({ success: true, message: `PDF report saved to ${target}` });
    expect(execFileSync('qpdf', ['--show-encryption', target], { encoding: 'utf8' })).toMatch(/not encrypted/);
  });

  it('a failed write is reported with the host reason and logged', async () => {
    const error = vi.spyOn(logger, 'error').mockImplementation(() => {});
    const target = join(host.home, 'no-such-folder', 'report.pdf');
    const result = await exportTo(target);
    expect(result).toEqual({
      success: false,
      error: 'Failed to export PDF: Could not write the file: its folder does not exist',
    });
    expect(existsSync(target)).toBe(false);
    expect(error).toHaveBeenCalledWith('PDF export with password error:', expect.any(Error));
    error.mockRestore();
  });
});

describe('addPasswordProtection', () => {
  const bytes = new TextEncoder().encode('not a pdf');

  it('returns the bytes untouched when protection is off or has no password', async () => {
    expect(await addPasswordProtection(bytes, { enabled: false, password: 'secret1' })).toBe(bytes);
    expect(await addPasswordProtection(bytes, { enabled: true, password: '' })).toBe(bytes);
  });

  it('rejects a document that cannot be read', async () => {
    await expect(addPasswordProtection(bytes, { enabled: true, password: 'secret1' })).rejects.toThrow(
      'The document could not be read as a PDF or encrypted',
    );
  });
});
