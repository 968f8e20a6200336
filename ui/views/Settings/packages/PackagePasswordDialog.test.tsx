// @vitest-environment jsdom
// What the password dialog shows in each mode, from the flows' state alone.
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { formatDate } from '../../../shared/format';
import { daysFrom } from './packageDates';
import { PackagePasswordDialog } from './PackagePasswordDialog';
import { PACKAGE_PASSWORD_RULE, type PackageFlows } from './usePackageFlows';

afterEach(cleanup);

function flowsWith(state: Partial<PackageFlows>): PackageFlows {
  const idle = async () => {};
  return {
    dialogMode: null,
    password: '',
    confirmPassword: '',
    setPassword: vi.fn(),
    setConfirmPassword: vi.fn(),
    passwordError: '',
    confirmError: '',
    metadata: null,
    bulkMetadata: null,
    isBulkFile: false,
    expiryDays: 90,
    setExpiryDays: vi.fn(),
    noExpiry: false,
    setNoExpiry: vi.fn(),
    pendingReplace: null,
    pendingNewer: null,
    clashingNames: null,
    openExportDialog: vi.fn(),
    openBackupDialog: vi.fn(),
    chooseFileToImport: idle,
    takeDroppedFile: idle,
    confirmExport: vi.fn(idle),
    confirmImport: vi.fn(idle),
    cancelPasswordDialog: vi.fn(),
    replacePortfolio: idle,
    cancelReplace: vi.fn(),
    importNewerPackage: idle,
    cancelNewerPackage: vi.fn(),
    importBackup: idle,
    cancelBulkImport: vi.fn(),
    ...state,
  };
}

const dialogText = () => screen.getByRole('dialog').textContent ?? '';

describe('PackagePasswordDialog', () => {
  it('export mode: two fields, the whole password rule and the expiry presets with the date', async () => {
    const flows = flowsWith({ dialogMode: 'export', expiryDays: 14 });
    render(<PackagePasswordDialog flows={flows} />);
    const dialog = screen.getByRole('dialog', { name: 'Set Package Password' });
    expect(
      within(dialog)
        .getAllByRole('button', { pressed: false })
        .map((b) => b.textContent),
    ).toEqual(['1 day', '7 days', '30 days', '90 days']);
    expect(within(dialog).getByRole('button', { pressed: true }).textContent).toBe('14 days');
    expect(dialogText()).toContain(PACKAGE_PASSWORD_RULE);
    expect(dialogText()).toContain(`Expires: ${formatDate(daysFrom(new Date(), 14), 'medium')}`);
    await userEvent.setup().click(within(dialog).getByRole('button', { name: '7 days' }));
    expect(flows.setExpiryDays).toHaveBeenCalledWith(7);
  });

  it('no expiry: the presets are inert and the line says so', () => {
    render(<PackagePasswordDialog flows={flowsWith({ dialogMode: 'export', noExpiry: true })} />);
    expect(screen.getByRole('button', { name: '30 days' })).toHaveProperty('disabled', true);
    expect(dialogText()).toContain('No expiry date');
  });

  it('backup mode has no expiry block', () => {
    render(<PackagePasswordDialog flows={flowsWith({ dialogMode: 'backup' })} />);
    expect(screen.getByPlaceholderText('Confirm Password')).toBeTruthy();
    expect(dialogText()).not.toContain('Package Expiry');
  });

  // Regression: "1 liabilities".
  it.each([
    [
      'a single package, its unreadable date as N/A',
      flowsWith({
        dialogMode: 'import',
        metadata: { portfolioName: 'Family', exportedAt: 'yesterday-ish', assetCount: 3, liabilityCount: 1 },
      }),
      ['Family', 'Exported: N/A', '3 assets, 1 liability'],
    ],
    [
      'a bulk backup',
      flowsWith({
        dialogMode: 'import',
        isBulkFile: true,
        bulkMetadata: {
          version: '1.1.0',
          isBulk: true,
          portfolioCount: 2,
          portfolioNames: ['A', 'B'],
          createdAt: '2026-03-20T10:00:00.000Z',
          expiresAt: 'never',
          totalAssetCount: 5,
          totalLiabilityCount: 2,
          totalIncomeCount: 0,
          totalExpenseCount: 1,
          checksum: '0'.repeat(64),
        },
      }),
      ['Bulk Backup', '2 portfolios: A, B', 'Created: Mar 20, 2026', '5 assets, 2 liabilities'],
    ],
  ])('import mode describes %s; Enter imports', async (_case, flows, lines) => {
    render(<PackagePasswordDialog flows={flows} />);
    const dialog = screen.getByRole('dialog', { name: 'Enter Password' });
    for (const line of lines) expect(within(dialog).getByText(line)).toBeTruthy();
    expect(screen.queryByPlaceholderText('Confirm Password')).toBeNull();
    const field = screen.getByPlaceholderText('Password');
    expect(document.activeElement).toBe(field);
    await userEvent.setup().type(field, '{Enter}');
    expect(flows.confirmImport).toHaveBeenCalledOnce();
  });
});
