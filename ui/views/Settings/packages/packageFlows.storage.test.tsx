// @vitest-environment jsdom
// The package flows over the real store, SQL, dialog and file services
// (ridgeward-devhost): export and import back, replace, backups with clashing
// names, a dropped file, and the refusals.
import { join } from 'node:path';

import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useCallback, useState } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { testEndpoint } from '../../../../tests/page/devhost';
import {
  assetInput,
  execute,
  freshDatabase,
  liabilityInput,
  selectNewPortfolio,
  storeHostForFile,
} from '../../../../tests/page/state/support';
import { appSettingsService, databaseService } from '../../../services/database';
import { countOf, formatDate } from '../../../shared/format';
import { logger } from '../../../shared/logger';
import type { PageToast } from '../../../shared/notice/usePageToast';
import { getStore, getTaxSettingsStore, initializeTaxSettingsStorage } from '../../../shared/store';
import { PackageFlowDialogs, useDroppedPackageFile, usePackageFlows } from '.';
import { BACKUP_PASSWORD_RULE, DEFAULT_EXPIRY_DAYS, PACKAGE_PASSWORD_RULE } from './usePackageFlows';
import { daysFrom } from './packageDates';

const host = storeHostForFile();

beforeAll(() => {
  initializeTaxSettingsStorage(appSettingsService);
});

beforeEach(() => {
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const store = () => getStore().getState();
const PASSWORD = 'Harbor-Lights-2026';

/** The settings page's part in the flows: three cards, the busy text and every posted notice. */
function Harness({ appVersion = '1.14.0', notices }: { appVersion?: string; notices: PageToast[] }) {
  const [busy, setBusy] = useState<string | null>(null);
  const post = useCallback((toast: PageToast) => notices.push(toast), [notices]);
  const flows = usePackageFlows({ setBusy, post, appVersion });
  useDroppedPackageFile(flows.takeDroppedFile);
  return (
    <>
      <button onClick={flows.openExportDialog}>Export Encrypted Package</button>
      <button onClick={flows.openBackupDialog}>Backup All Portfolios</button>
      <button onClick={() => void flows.chooseFileToImport()}>Import Ridgeward Package</button>
      {busy && <div role="status">{busy}</div>}
      <PackageFlowDialogs flows={flows} />
    </>
  );
}

function renderFlows(options: { appVersion?: string; droppedFilePath?: string } = {}) {
  const notices: PageToast[] = [];
  const entry = {
    pathname: '/settings',
    state: options.droppedFilePath ? { droppedFilePath: options.droppedFilePath } : null,
  };
  render(
    <MemoryRouter initialEntries={[entry]}>
      <Harness appVersion={options.appVersion} notices={notices} />
    </MemoryRouter>,
  );
  return { user: userEvent.setup(), notices };
}

async function answerDialogs(...answers: unknown[]) {
  await testEndpoint(host(), '/__test/dialogs', answers);
}

async function portfolioWithItems(name: string) {
  const portfolio = await selectNewPortfolio(name);
  await store().addAsset(assetInput(portfolio.id, `${name} checking`, 1500));
  await store().addLiability(liabilityInput(portfolio.id, `${name} card`, 300));
  return portfolio;
}

type User = ReturnType<typeof userEvent.setup>;

/** The reason shown under a password field and tied to it, if any. */
function errorUnder(id: string): string | undefined {
  const shown = document.getElementById(`${id}-error`);
  if (!shown) return undefined;
  expect(document.getElementById(id)?.getAttribute('aria-describedby')?.split(' ')).toContain(`${id}-error`);
  return shown.textContent ?? undefined;
}

async function typePasswords(user: User, password: string, confirmation = password) {
  await user.type(screen.getByPlaceholderText('Password'), password);
  await user.type(screen.getByPlaceholderText('Confirm Password'), confirmation);
}

async function exportCurrent(user: User, target: string, notices: PageToast[]) {
  await user.click(screen.getByText('Export Encrypted Package'));
  // The dialog opens on the default expiry.
  expect(screen.getByRole('button', { name: `${DEFAULT_EXPIRY_DAYS} days`, pressed: true })).toBeTruthy();
  await typePasswords(user, PASSWORD);
  await user.click(screen.getByRole('button', { name: '30 days' }));
  await answerDialogs(target);
  await user.click(screen.getByRole('button', { name: 'Export' }));
  await waitFor(() =>
    expect(notices.at(-1)).toEqual({ type: 'success', text: `Encrypted package saved to ${target}` }),
  );
}

async function importFile(user: User, path: string, password = PASSWORD) {
  await answerDialogs(path);
  await user.click(screen.getByText('Import Ridgeward Package'));
  await screen.findByRole('dialog', { name: 'Enter Password' });
  await user.type(screen.getByPlaceholderText('Password'), `${password}{Enter}`);
}

describe('single packages', () => {
  it('exports with an expiry and imports back into a fresh installation with the expiry in the notice', async () => {
    const family = await portfolioWithItems('Family 2026');
    getTaxSettingsStore().getState().setTaxRateOverride('EUR', 0.2);
    const { user, notices } = renderFlows();
    const target = join(host().home, 'family.rwpx');
    await exportCurrent(user, target, notices);
    expect(screen.queryByRole('dialog')).toBeNull();

    // A fresh installation: no portfolios and no overrides; the package's overrides are taken.
    await freshDatabase(host());
    getStore().setState({ portfolios: [], currentPortfolio: null });
    getTaxSettingsStore().getState().resetAllTaxRateOverrides();

    await answerDialogs(target);
    await user.click(screen.getByText('Import Ridgeward Package'));
    const dialog = await screen.findByRole('dialog', { name: 'Enter Password' });
    expect(within(dialog).getByText('Family 2026')).toBeTruthy();
    expect(within(dialog).getByText('1 asset, 1 liability')).toBeTruthy();
    expect(within(dialog).getByText(`Exported: ${formatDate(new Date(), 'medium')}`)).toBeTruthy();
    await user.type(screen.getByPlaceholderText('Password'), `${PASSWORD}{Enter}`);

    const expires = formatDate(daysFrom(new Date(), 30), 'medium');
    await waitFor(() =>
      expect(notices.at(-1)).toEqual({
        type: 'success',
        text: `Successfully imported "Family 2026" with 1 asset and 1 liability (expires ${expires})`,
      }),
    );
    expect(store().currentPortfolio?.id).toBe(family.id);
    expect(store().assets.map((asset) => asset.description)).toEqual(['Family 2026 checking']);
    expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({ EUR: 0.2 });
    expect(JSON.parse((await appSettingsService.getAppSetting('tax_rate_overrides')) ?? '{}')).toEqual({ EUR: 0.2 });
  });

  it('an already imported portfolio asks before replacing; Replace stores the package, Cancel stores nothing', async () => {
    const family = await portfolioWithItems('Family 2026');
    const { user, notices } = renderFlows();
    const target = join(host().home, 'again.rwpx');
    await exportCurrent(user, target, notices);
    await store().updatePortfolio(family.id, { name: 'Renamed here' });

    await importFile(user, target);
    const ask = await screen.findByRole('dialog', { name: 'Portfolio Already Exists' });
    expect(within(ask).getByText('Family 2026')).toBeTruthy();
    await user.click(within(ask).getByRole('button', { name: 'Cancel' }));
    expect((await databaseService.getAllPortfolios()).map((p) => p.name)).toEqual(['Renamed here']);

    await importFile(user, target);
    await user.click(await screen.findByRole('button', { name: 'Replace' }));
    await waitFor(() => expect(notices.at(-1)?.text).toMatch(/^Successfully imported "Family 2026"/));
    expect((await databaseService.getAllPortfolios()).map((p) => p.name)).toEqual(['Family 2026']);
  });

  // Guards against the newer-version warning being replaced by the success notice a moment after it showed.
  it('a wrong password is refused; a newer writer is named in a confirmation before anything is stored; a local override stays', async () => {
    await portfolioWithItems('Travel');
    getTaxSettingsStore().getState().setTaxRateOverride('EUR', 0.2);
    const target = join(host().home, 'travel.rwpx');
    const writer = renderFlows({ appVersion: '1.14.0' });
    await exportCurrent(writer.user, target, writer.notices);
    cleanup();

    await freshDatabase(host());
    getStore().setState({ portfolios: [], currentPortfolio: null });
    getTaxSettingsStore().getState().resetAllTaxRateOverrides();
    getTaxSettingsStore().getState().setTaxRateOverride('GBP', 0.3);
    const { user, notices } = renderFlows({ appVersion: '1.9.0' });

    // Regression: a wrong password closed the dialog, and the file had to be chosen again.
    await importFile(user, target, 'Wrong-Password-1');
    await waitFor(() => expect(errorUnder('package-password')).toBe('Incorrect password'));
    expect(notices).toEqual([]);
    const passwordField = screen.getByPlaceholderText<HTMLInputElement>('Password');
    expect(passwordField.value).toBe('');
    expect(document.activeElement).toBe(passwordField);

    const warning =
      'This package was created with app version 1.14.0, but you are running version 1.9.0. Please update the app to ensure full compatibility.';
    await user.type(passwordField, `${PASSWORD}{Enter}`);
    let confirmation = await screen.findByRole('dialog', { name: 'Newer App Version' });
    expect(confirmation.textContent).toContain(warning);
    expect(await databaseService.getAllPortfolios()).toEqual([]);
    await user.click(within(confirmation).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(await databaseService.getAllPortfolios()).toEqual([]);

    await importFile(user, target);
    confirmation = await screen.findByRole('dialog', { name: 'Newer App Version' });
    await user.click(within(confirmation).getByRole('button', { name: 'Import Anyway' }));
    await waitFor(() => expect(notices).toHaveLength(1));
    expect(notices[0]?.text).toMatch(/^Successfully imported "Travel"/);
    expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({ GBP: 0.3 });
  });
});

describe('refusals before any dialog', () => {
  it.each([
    ['no portfolio selected', 'Export Encrypted Package', 'No portfolio selected'],
    ['no portfolio at all', 'Backup All Portfolios', 'No portfolios to back up'],
  ])('%s', async (_case, card, text) => {
    const { user, notices } = renderFlows();
    await user.click(screen.getByText(card));
    expect(notices).toEqual([{ type: 'error', text }]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a portfolio imported with an expiry cannot be exported', async () => {
    const portfolio = await portfolioWithItems('Shared with me');
    getStore().setState({ currentPortfolio: { ...portfolio, isImported: true, expiresAt: new Date('2099-01-01') } });
    const { user, notices } = renderFlows();
    await user.click(screen.getByText('Export Encrypted Package'));
    expect(notices).toEqual([
      { type: 'error', text: 'This portfolio was imported with an expiry date and cannot be exported.' },
    ]);
  });

  // Regression: the export dialog closed on a password without a capital, then a notice said why.
  it.each([
    [
      'different texts',
      'Export Encrypted Package',
      'Harbor-Lights-2026',
      'Harbor-Lights-2027',
      '',
      'Passwords do not match',
    ],
    ['fewer than 8 characters', 'Export Encrypted Package', 'Ab1', 'Ab1', 'Password must be at least 8 characters', ''],
    [
      'no capital',
      'Export Encrypted Package',
      'harborlights2026',
      'harborlights2026',
      'Password must contain at least one uppercase letter',
      '',
    ],
    [
      'neither capital nor digit, nor the same twice',
      'Export Encrypted Package',
      'abcdefgh',
      'abcdefgk',
      'Password must contain at least one uppercase letter\nPassword must contain at least one number',
      'Passwords do not match',
    ],
    [
      'a backup of fewer than 8 characters',
      'Backup All Portfolios',
      'Ab1',
      'Ab1',
      'Password must be at least 8 characters',
      '',
    ],
  ])(
    'the dialog stays open on %s, the reason under its field',
    async (_case, card, password, confirmation, passwordError, confirmError) => {
      await portfolioWithItems('Family');
      const { user, notices } = renderFlows();
      await user.click(screen.getByText(card));
      const rule = card === 'Backup All Portfolios' ? BACKUP_PASSWORD_RULE : PACKAGE_PASSWORD_RULE;
      expect(screen.getByPlaceholderText('Password').getAttribute('aria-describedby')).toBe('package-password-rule');
      expect(document.getElementById('package-password-rule')?.textContent).toBe(rule);
      await typePasswords(user, password, confirmation);
      if (card === 'Export Encrypted Package') await user.click(screen.getByRole('button', { name: '30 days' }));
      await user.click(screen.getByRole('button', { name: 'Export' }));
      expect(screen.getByRole('dialog', { name: 'Set Package Password' })).toBeTruthy();
      expect(notices).toEqual([]);
      expect(errorUnder('package-password') ?? '').toBe(passwordError);
      expect(errorUnder('package-password-confirm') ?? '').toBe(confirmError);
      expect(screen.getByPlaceholderText<HTMLInputElement>('Password').value).toBe(password);
      expect(screen.getByPlaceholderText<HTMLInputElement>('Confirm Password').value).toBe(confirmation);
      if (card === 'Export Encrypted Package')
        expect(screen.getByRole('button', { name: '30 days' }).getAttribute('aria-pressed')).toBe('true');
      // Typing again takes the reason away.
      await user.type(screen.getByPlaceholderText('Password'), 'x');
      expect(errorUnder('package-password')).toBeUndefined();
    },
  );

  it('a backup password needs only its length', async () => {
    await portfolioWithItems('Family');
    const { user, notices } = renderFlows();
    const target = join(host().home, 'all.rwpx');
    await user.click(screen.getByText('Backup All Portfolios'));
    await typePasswords(user, 'harborlights');
    await answerDialogs(target);
    await user.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(notices.at(-1)?.type).toBe('success'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('cancelling the save or the open dialog posts nothing', async () => {
    await portfolioWithItems('Family');
    const { user, notices } = renderFlows();
    await user.click(screen.getByText('Export Encrypted Package'));
    await typePasswords(user, PASSWORD);
    await answerDialogs(null);
    await user.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
    await answerDialogs(null);
    await user.click(screen.getByText('Import Ridgeward Package'));
    await waitFor(() => expect(screen.queryByRole('status')).toBeNull());
    expect(notices).toEqual([]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('backups', () => {
  async function backupOfTwo(user: User, notices: PageToast[]) {
    await portfolioWithItems('Alpha');
    await portfolioWithItems('Beta');
    await store().loadPortfolios();
    const target = join(host().home, 'all.rwpx');
    await user.click(screen.getByText('Backup All Portfolios'));
    expect(screen.queryByText('Package Expiry')).toBeNull();
    await typePasswords(user, 'backup-pw');
    await answerDialogs(target);
    await user.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(notices.at(-1)).toEqual({ type: 'success', text: 'Backup exported successfully' }));
    return target;
  }

  it('a backup into an installation without those names imports at once, keeping ids', async () => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);
    const before = await databaseService.getAllPortfolios();
    await freshDatabase(host());
    await store().loadPortfolios();

    await importFile(user, target, 'backup-pw');
    await waitFor(() =>
      expect(notices.at(-1)).toEqual({ type: 'success', text: 'Successfully imported 2 portfolios' }),
    );
    const after = await databaseService.getAllPortfolios();
    expect(after.map((p) => p.id).sort()).toEqual(before.map((p) => p.id).sort());
    expect(store().portfolios).toHaveLength(2);
  });

  it.each([
    ['Import as Duplicates', ['Alpha', 'Alpha', 'Beta', 'Beta'], 4],
    ['Overwrite Existing', ['Alpha', 'Beta'], 2],
  ])('clashing names ask first; %s', async (button, names, assetRows) => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);

    await importFile(user, target, 'backup-pw');
    const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
    expect(within(ask).getByText('This backup contains 2 portfolios:')).toBeTruthy();
    expect(within(ask).getAllByText('(already exists)', { exact: false })).toHaveLength(2);
    expect(ask.textContent).toContain('2 portfolios already exist.');
    await user.click(within(ask).getByRole('button', { name: button }));

    await waitFor(() =>
      expect(notices.at(-1)).toEqual({ type: 'success', text: 'Successfully imported 2 portfolios' }),
    );
    const stored = await databaseService.getAllPortfolios();
    expect(stored.map((p) => p.name).sort()).toEqual(names);
    expect(new Set(stored.map((p) => p.id)).size).toBe(stored.length);
    const assets = (await Promise.all(stored.map((p) => databaseService.getAssets(p.id)))).flat();
    expect(assets).toHaveLength(assetRows);
    expect(new Set(assets.map((asset) => asset.id)).size).toBe(assetRows);
  });

  it('duplicates never replace a portfolio renamed since the backup', async () => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);
    const alpha = store().portfolios.find((p) => p.name === 'Alpha');
    await store().updatePortfolio(alpha!.id, { name: 'Alpha renamed' });
    await store().loadPortfolios();

    await importFile(user, target, 'backup-pw');
    const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
    expect(ask.textContent).toContain('1 portfolio already exists.');
    await user.click(within(ask).getByRole('button', { name: 'Import as Duplicates' }));
    await waitFor(() =>
      expect(notices.at(-1)).toEqual({ type: 'success', text: 'Successfully imported 2 portfolios' }),
    );
    const names = (await databaseService.getAllPortfolios()).map((p) => p.name).sort();
    expect(names).toEqual(['Alpha', 'Alpha renamed', 'Beta', 'Beta']);
  });

  it('a failed overwrite keeps the portfolio it was to replace', async () => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);
    const before = (await databaseService.getAllPortfolios()).map((p) => p.id).sort();
    // Existing names under new ids, so that overwriting means deleting them.
    await freshDatabase(host());
    await portfolioWithItems('Alpha');
    await store().loadPortfolios();
    const kept = store().portfolios[0]!.id;
    await execute("CREATE TRIGGER refuse_assets BEFORE INSERT ON assets BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    vi.spyOn(logger, 'error').mockImplementation(() => {});

    await importFile(user, target, 'backup-pw');
    const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
    await user.click(within(ask).getByRole('button', { name: 'Overwrite Existing' }));
    await waitFor(() => expect(notices.at(-1)?.type).toBe('error'));
    expect(notices.at(-1)?.text).toContain('disk full');
    const after = (await databaseService.getAllPortfolios()).map((p) => p.id);
    expect(after).toContain(kept);
    expect(after.filter((id) => before.includes(id))).toEqual([]);
  });

  // Guards against the store keeping a current portfolio that the overwrite deleted or rewrote.
  it.each([
    ['rewritten under its own id', false],
    ['deleted for a namesake', true],
  ])('an overwrite shows the stored version of the current portfolio when it was %s', async (_case, newIds) => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);
    const backedUp = store().currentPortfolio!;
    if (newIds) {
      await freshDatabase(host());
      await portfolioWithItems(backedUp.name);
    }
    await store().addAsset(assetInput(store().currentPortfolio!.id, 'Added after the backup', 90));
    await store().loadPortfolios();

    await importFile(user, target, 'backup-pw');
    const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
    await user.click(within(ask).getByRole('button', { name: 'Overwrite Existing' }));
    await waitFor(() => expect(notices.at(-1)?.text).toMatch(/^Successfully imported/));
    expect(store().currentPortfolio?.id).toBe(backedUp.id);
    expect(store().assets.map((asset) => asset.description)).toEqual([`${backedUp.name} checking`]);
  });

  // Guards against an overwrite deleting a namesake that the backup does not hold, or one it has just restored.
  it.each([
    ['holds one of two portfolios of that name', { backedUp: 1, removedSince: 0, addedSince: 1 }],
    ['holds two of that name, only one of them still here', { backedUp: 2, removedSince: 1, addedSince: 0 }],
  ])(
    '"Overwrite Existing" from a backup that %s replaces by id and deletes nothing else',
    async (_case, { backedUp, removedSince, addedSince }) => {
      const { user, notices } = renderFlows();
      const inBackup = [];
      for (let i = 0; i < backedUp; i++) inBackup.push(await portfolioWithItems('Family'));
      // The first one most recently updated, so that the backup holds it first.
      await store().updatePortfolio(inBackup[0]!.id, { description: 'edited' });
      await store().loadPortfolios();
      const target = join(host().home, 'family.rwpx');
      await user.click(screen.getByText('Backup All Portfolios'));
      await typePasswords(user, 'backup-pw');
      await answerDialogs(target);
      await user.click(screen.getByRole('button', { name: 'Export' }));
      await waitFor(() => expect(notices.at(-1)).toEqual({ type: 'success', text: 'Backup exported successfully' }));

      const kept = inBackup.slice(0, backedUp - removedSince);
      for (const gone of inBackup.slice(kept.length)) await store().deletePortfolio(gone.id);
      for (const portfolio of kept) {
        await store().selectPortfolio(portfolio.id);
        await store().addAsset(assetInput(portfolio.id, 'Changed since the backup', 5));
      }
      const added = [];
      for (let i = 0; i < addedSince; i++) {
        const later = await portfolioWithItems('Family');
        await store().addAsset(assetInput(later.id, 'Added since the backup', 90));
        added.push(later);
      }
      await store().loadPortfolios();

      await importFile(user, target, 'backup-pw');
      const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
      await user.click(within(ask).getByRole('button', { name: 'Overwrite Existing' }));
      await waitFor(() =>
        expect(notices.at(-1)).toEqual({
          type: 'success',
          text: `Successfully imported ${countOf(backedUp, 'portfolio', 'portfolios')}`,
        }),
      );
      const stored = await databaseService.getAllPortfolios();
      expect(stored.map((p) => p.id).sort()).toEqual([...inBackup, ...added].map((p) => p.id).sort());
      const assetsOf = async (id: string) =>
        (await databaseService.getAssets(id)).map((asset) => asset.description).sort();
      for (const portfolio of inBackup) expect(await assetsOf(portfolio.id)).toEqual(['Family checking']);
      for (const portfolio of added)
        expect(await assetsOf(portfolio.id)).toEqual(['Added since the backup', 'Family checking']);
    },
  );

  it('Cancel in the merge dialog stores nothing', async () => {
    const { user, notices } = renderFlows();
    const target = await backupOfTwo(user, notices);
    await importFile(user, target, 'backup-pw');
    const ask = await screen.findByRole('dialog', { name: 'Bulk Backup Import' });
    await user.click(within(ask).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(await databaseService.getAllPortfolios()).toHaveLength(2);
  });
});

describe('a dropped file', () => {
  it('opens the password dialog with the dropped package described', async () => {
    await portfolioWithItems('Dropped');
    const target = join(host().home, 'dropped.RWPX');
    const writer = renderFlows();
    await exportCurrent(writer.user, target, writer.notices);
    cleanup();

    const { notices } = renderFlows({ droppedFilePath: target });
    const dialog = await screen.findByRole('dialog', { name: 'Enter Password' });
    expect(within(dialog).getByText('Dropped')).toBeTruthy();
    expect(notices).toEqual([]);
  });

  it('refuses a file that is not a package', async () => {
    const { notices } = renderFlows({ droppedFilePath: join(host().home, 'photos.zip') });
    await waitFor(() => expect(notices).toEqual([{ type: 'error', text: 'Not a Ridgeward Package (.rwpx) file' }]));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
