// What the program stores can always be restored: portfolios built every way
// the program writes records go out as single packages and as one backup and
// come back into a fresh installation with the same records (ridgeward-devhost).
// Regression: a duplicate of a 100-character name and a grid's long custom
// type made the program's own packages and backups fail to reopen, and a
// restored backup lifted an imported portfolio's expiry.

import { beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { assetInput, freshDatabase, portfolioInput, storeHostForFile } from '../../../../tests/page/state/support';
import {
  exportBulkBackup,
  exportEncryptedPackage,
  importBulkBackup,
  importEncryptedPackage,
  type OpenedBundle,
  type PortfolioBundle,
} from '../../../export/encryptedPackage';
import { appSettingsService, databaseService, loadPortfolioItems } from '../../../services/database';
import {
  ASSET_CATEGORIES,
  DefaultLiquidityByCategory,
  EXPENSE_CATEGORIES,
  INCOME_CATEGORIES,
  LIABILITY_CATEGORIES,
  type Portfolio,
} from '../../../shared/domain';
import { getStore, getTaxSettingsStore, initializeTaxSettingsStorage } from '../../../shared/store';
import { importSinglePackage, restoredText, storeBackupBundles } from './importRoutines';

const host = storeHostForFile();
const PASSWORD = 'Harbor-Lights-2026';
const DAY_MS = 86_400_000;
const store = () => getStore().getState();

beforeAll(() => {
  initializeTaxSettingsStorage(appSettingsService);
});

beforeEach(() => {
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
});

/** Another installation: an empty database and a store that has read it. */
async function freshInstallation(): Promise<void> {
  await freshDatabase(host());
  await store().loadPortfolios();
}

async function bundleOf(portfolio: Portfolio): Promise<PortfolioBundle> {
  return { portfolio, ...(await loadPortfolioItems(portfolio.id)) };
}

async function storedBundles(): Promise<PortfolioBundle[]> {
  const portfolios = await databaseService.getAllPortfolios();
  return Promise.all(portfolios.map(bundleOf));
}

/** A package in the form the import routines take it. */
function asImported(opened: OpenedBundle & { expiresAt?: string }) {
  const { portfolio, assets, liabilities, incomes, expenses, expiresAt } = opened;
  return { portfolio, assets, liabilities, incomes, expenses, expiresAt };
}

/**
 * A portfolio named at its limit holding one item of every category, an asset
 * custom type longer than its limit (the grid stored any length), the
 * duplicate of that portfolio, and a portfolio imported with an expiry.
 */
async function everyWayOfStoring(): Promise<void> {
  const main = await store().createPortfolio({ ...portfolioInput('M'.repeat(100), 'EUR'), ownerName: 'Dana' });
  await store().selectPortfolio(main.id);
  for (const category of ASSET_CATEGORIES) {
    await store().addAsset({
      ...assetInput(main.id, `${category} holding`, 1000),
      category,
      liquidity: DefaultLiquidityByCategory[category],
      assetType: 'Other',
      assetTypeDescription: `custom ${'c'.repeat(250)}`,
    });
  }
  for (const category of LIABILITY_CATEGORIES) {
    await store().addLiability({
      portfolioId: main.id,
      name: category,
      category,
      currentBalance: 50,
      currency: 'USD',
      interestType: 'NONE',
    });
  }
  for (const category of INCOME_CATEGORIES) {
    await store().addIncome({
      portfolioId: main.id,
      name: category,
      category,
      amount: 10,
      currency: 'USD',
      frequency: 'MONTHLY',
      isTaxable: true,
    });
  }
  for (const category of EXPENSE_CATEGORIES) {
    await store().addExpense({
      portfolioId: main.id,
      name: category,
      category,
      amount: 5,
      currency: 'GBP',
      frequency: 'ANNUAL',
      isDiscretionary: true,
      isDeductible: false,
    });
  }
  await store().duplicatePortfolio(main.id, `${main.name} (Copy)`);

  const shared = await bundleOf(await store().createPortfolio(portfolioInput('Shared with me')));
  await databaseService.deletePortfolio(shared.portfolio.id);
  const opened = await importEncryptedPackage(await exportEncryptedPackage(shared, PASSWORD, 30), PASSWORD);
  await importSinglePackage(asImported(opened.package!), () => {});
}

/** Records as they must come back: every text within its limit, the import fields aside. */
function comparable(bundles: PortfolioBundle[], keepImportMark: boolean) {
  return bundles
    .map(({ portfolio, assets, ...items }) => {
      const { isImported, importedAt, expiresAt, ...own } = portfolio;
      return {
        portfolio: {
          ...own,
          name: own.name.slice(0, 100),
          ...(keepImportMark ? { isImported, importedAt, expiresAt } : {}),
        },
        assets: assets.map((asset) => ({ ...asset, assetTypeDescription: asset.assetTypeDescription?.slice(0, 200) })),
        ...items,
      };
    })
    .sort((a, b) => a.portfolio.id.localeCompare(b.portfolio.id));
}

describe('a round trip through packages', () => {
  it('every portfolio that may be exported comes back from its single package', async () => {
    await everyWayOfStoring();
    const before = (await storedBundles()).filter((bundle) => !bundle.portfolio.expiresAt);
    expect(before).toHaveLength(2);
    const archives = await Promise.all(before.map((bundle) => exportEncryptedPackage(bundle, PASSWORD)));

    await freshInstallation();
    for (const archive of archives) {
      const opened = await importEncryptedPackage(archive, PASSWORD);
      expect(opened.error).toBeUndefined();
      await importSinglePackage(asImported(opened.package!), () => {});
    }
    expect(comparable(await storedBundles(), false)).toEqual(comparable(before, false));
  });

  it('a backup of all of them restores every portfolio, keeping import marks and expiries', async () => {
    await everyWayOfStoring();
    const before = await storedBundles();
    expect(before.filter((bundle) => bundle.portfolio.expiresAt)).toHaveLength(1);
    const archive = await exportBulkBackup(before, PASSWORD);

    await freshInstallation();
    const opened = await importBulkBackup(archive, PASSWORD);
    expect(opened.error).toBeUndefined();
    const restored = await storeBackupBundles(opened.packages!, 'duplicate', () => {});
    expect(restored).toEqual({ stored: 3, expired: [] });
    const after = await storedBundles();
    const expiring = (bundles: PortfolioBundle[]) =>
      comparable(bundles, true).filter((bundle) => bundle.portfolio.expiresAt);
    expect(expiring(after)).toEqual(expiring(before));
    expect(comparable(after, false)).toEqual(comparable(before, false));
  });

  it('a restore refuses a portfolio whose expiry has passed and names it', async () => {
    const lapsed = await bundleOf(await store().createPortfolio(portfolioInput('Lapsed')));
    const kept = await bundleOf(await store().createPortfolio(portfolioInput('Kept')));
    const expired = {
      ...lapsed.portfolio,
      isImported: true,
      importedAt: new Date(Date.now() - 2 * DAY_MS),
      expiresAt: new Date(Date.now() - DAY_MS),
    };
    const archive = await exportBulkBackup([{ ...lapsed, portfolio: expired }, kept], PASSWORD);

    await freshInstallation();
    const restored = await storeBackupBundles(
      (await importBulkBackup(archive, PASSWORD)).packages!,
      'duplicate',
      () => {},
    );
    expect(restoredText(restored)).toBe(
      'Successfully imported 1 portfolio; not restored because their expiry has passed: "Lapsed"',
    );
    expect((await databaseService.getAllPortfolios()).map((portfolio) => portfolio.name)).toEqual(['Kept']);
  });
});
