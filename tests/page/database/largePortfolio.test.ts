// @vitest-environment jsdom
// The largest portfolio the program can write out, on every path that writes
// it back in one transaction: a package import, a backup restore, a duplicate
// and a PIN change (ridgeward-devhost). Every note is at its 5,000-character
// limit in a three-byte script, so each encrypted note is about 20 KB.
// Regression: these paths sent the rows in statements capped only by row
// count, which went over the host's 64 MiB command limit.

import { beforeAll, beforeEach, describe, expect, it } from 'vitest';

import {
  exportBulkBackup,
  exportEncryptedPackage,
  importBulkBackup,
  importEncryptedPackage,
} from '../../../ui/export/encryptedPackage';
import { paddedBase64ToBytes } from '../../../ui/shared/codec';
import { keySession } from '../../../ui/services/crypto';
import { appSettingsService, databaseService, loadPortfolioItems } from '../../../ui/services/database';
import { AuthService } from '../../../ui/services/lock/AuthService';
import type { Asset, Portfolio } from '../../../ui/shared/domain';
import { sortItems } from '../../../ui/shared/domain/itemOrder';
import { getStore, getTaxSettingsStore, initializeTaxSettingsStorage } from '../../../ui/shared/store';
import { importSinglePackage, storeBackupBundles } from '../../../ui/views/Settings/packages/importRoutines';
import { freshDatabase, storeHostForFile } from '../state/support';
import { KEY, sampleAsset, samplePortfolio } from './fixtures';

const host = storeHostForFile();
const PASSWORD = 'Harbor-Lights-2026';
// The most one command may carry: a file the program writes is one command.
const COMMAND_LIMIT = 64 * 1024 * 1024;
// As many assets as their package still fits in one file write.
const ASSET_COUNT = 2900;
// Each test moves a few hundred megabytes through the host: seconds on an
// idle machine, minutes on one whose every core is busy.
const LARGE_WORK_MS = 600_000;
const store = () => getStore().getState();

beforeAll(() => {
  initializeTaxSettingsStorage(appSettingsService);
});
beforeEach(() => {
  localStorage.clear();
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
  keySession.open(KEY);
});

/** A text of `length` CJK characters (three UTF-8 bytes each), different for each n. */
function cjk(length: number, n: number): string {
  return Array.from({ length }, (_, i) => String.fromCharCode(0x4e00 + ((n * 7 + i) % 0x5000))).join('');
}

function largestPortfolio(): { portfolio: Portfolio; assets: Asset[] } {
  const portfolio = samplePortfolio({
    name: cjk(100, 0),
    description: cjk(500, 1),
    expiresAt: undefined,
    isImported: false,
    importedAt: undefined,
  });
  const assets = Array.from({ length: ASSET_COUNT }, (_, n) =>
    sampleAsset({
      id: crypto.randomUUID(),
      description: cjk(200, n),
      assetTypeDescription: cjk(200, n + 1),
      notes: cjk(5000, n),
      marketValue: 1000 + n / 4,
    }),
  );
  return { portfolio, assets };
}

const inReadOrder = (assets: readonly Asset[]) => sortItems([...assets], (asset) => asset.description);

async function storedAssets(portfolioId: string): Promise<Asset[]> {
  return databaseService.getAssets(portfolioId);
}

async function storeLargest(): Promise<{ portfolio: Portfolio; assets: Asset[] }> {
  const largest = largestPortfolio();
  await databaseService.importPortfolioBundle(largest.portfolio, largest.assets, [], [], []);
  return largest;
}

describe('the largest portfolio', () => {
  it.each([
    ['its own package', 'package'],
    ['its own backup', 'backup'],
  ] as const)(
    'comes back whole from %s',
    async (_case, form) => {
      const { portfolio, assets } = await storeLargest();
      const bundle = {
        portfolio: (await databaseService.getPortfolio(portfolio.id))!,
        ...(await loadPortfolioItems(portfolio.id)),
      };
      const archive =
        form === 'package'
          ? await exportEncryptedPackage(bundle, PASSWORD)
          : await exportBulkBackup([bundle], PASSWORD);
      // A file the program can write at all.
      expect(paddedBase64ToBytes(archive).length).toBeLessThan(COMMAND_LIMIT);

      await freshDatabase(host());
      keySession.open(KEY);
      await store().loadPortfolios();
      if (form === 'package') {
        const opened = await importEncryptedPackage(archive, PASSWORD);
        expect(opened.error).toBeUndefined();
        await importSinglePackage({ ...opened.package!, expiresAt: undefined }, (text) => expect.fail(text));
      } else {
        const restored = await importBulkBackup(archive, PASSWORD);
        expect(restored.error).toBeUndefined();
        expect(await storeBackupBundles(restored.packages!, 'overwrite', () => {})).toEqual({ stored: 1, expired: [] });
      }
      expect(await storedAssets(portfolio.id)).toEqual(inReadOrder(assets));
    },
    LARGE_WORK_MS,
  );

  it(
    'is duplicated whole',
    async () => {
      const { portfolio, assets } = await storeLargest();
      await store().loadPortfolios();
      const copy = await store().duplicatePortfolio(portfolio.id, 'Copy');
      const copied = await storedAssets(copy.id);
      const own = ({
        id: _id,
        portfolioId: _portfolioId,
        createdAt: _createdAt,
        updatedAt: _updatedAt,
        ...rest
      }: Asset) => rest;
      expect(copied.map(own)).toEqual(inReadOrder(assets).map(own));
      expect(await storedAssets(portfolio.id)).toEqual(inReadOrder(assets));
    },
    LARGE_WORK_MS,
  );

  it(
    'moves whole to the key of a new PIN, beside its duplicate',
    async () => {
      const service = new AuthService();
      await service.initialize();
      expect(await service.setupPin('135790')).toMatchObject({ success: true });
      const { assets, portfolio } = await storeLargest();
      await store().loadPortfolios();
      const copy = await store().duplicatePortfolio(portfolio.id, 'Next year');

      expect(await service.changePin('135790', '2468')).toMatchObject({ success: true });

      const restarted = new AuthService();
      await restarted.initialize();
      expect(await restarted.verifyPin('2468')).toMatchObject({ success: true });
      expect(await storedAssets(portfolio.id)).toEqual(inReadOrder(assets));
      expect((await storedAssets(copy.id)).map((asset) => asset.notes)).toEqual(
        inReadOrder(assets).map((asset) => asset.notes),
      );
    },
    LARGE_WORK_MS,
  );
});
