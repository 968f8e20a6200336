// Storing opened packages: one portfolio from a single package, or the
// bundles of a backup as duplicates beside existing portfolios or over them.

import type { OpenedBundle } from '../../../export/encryptedPackage';
import type { ImportedPackage } from '../../../export/packageFiles';
import { databaseService } from '../../../services/database';
import type { Portfolio } from '../../../shared/domain';
import { countOf, formatDate } from '../../../shared/format';
import { logger } from '../../../shared/logger';
import { getStore, getTaxSettingsStore, saveTaxSettingsToStorage } from '../../../shared/store';

export type BulkImportMode = 'duplicate' | 'overwrite';

/** An expiry or import instant written as text; a text that is no date counts as none. */
function dateOf(text: string | undefined): Date | undefined {
  if (!text) return undefined;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

function importedRecord(
  portfolio: OpenedBundle['portfolio'],
  expiresAt: Date | undefined,
  importedAt = new Date(),
): Portfolio {
  const { importedAt: _ownImportedAt, expiresAt: _ownExpiresAt, ...own } = portfolio;
  const record: Portfolio = { ...own, isImported: true, importedAt };
  if (expiresAt) record.expiresAt = expiresAt;
  return record;
}

/**
 * The record a backup entry restores to. A portfolio that was itself imported
 * keeps its import instant and its expiry, so that a round trip through a
 * backup cannot lift the expiry; undefined when that expiry has passed.
 */
function restoredRecord(portfolio: OpenedBundle['portfolio'], now: Date): Portfolio | undefined {
  const expiresAt = dateOf(portfolio.expiresAt);
  if (expiresAt && expiresAt.getTime() <= now.getTime()) return undefined;
  const importedAt = portfolio.isImported ? dateOf(portfolio.importedAt) : undefined;
  return importedRecord(portfolio, expiresAt, importedAt ?? now);
}

function causeText(cause: unknown): string {
  return cause instanceof Error && cause.message ? cause.message : 'Unknown error';
}

/**
 * Stores the package's portfolio in place of one with the same id, takes its
 * tax-rate overrides only while none are set here, and selects it. Answers
 * the success notice; on a failure posts "Import failed: ..." and raises.
 */
export async function importSinglePackage(pkg: ImportedPackage, post: (text: string) => void): Promise<string> {
  try {
    const expiresAt = dateOf(pkg.expiresAt);
    const record = importedRecord(pkg.portfolio, expiresAt);
    await databaseService.importPortfolioBundle(record, pkg.assets, pkg.liabilities, pkg.incomes, pkg.expenses);

    const overrides = pkg.taxRateOverrides;
    const taxSettings = getTaxSettingsStore().getState();
    if (overrides && Object.keys(overrides).length > 0 && Object.keys(taxSettings.taxRateOverrides).length === 0) {
      taxSettings.loadTaxRateOverrides(overrides);
      await saveTaxSettingsToStorage();
    }

    const store = getStore().getState();
    await store.loadPortfolios();
    await getStore().getState().selectPortfolio(record.id);

    const expiry = expiresAt ? ` (expires ${formatDate(expiresAt, 'medium')})` : '';
    return `Successfully imported "${record.name}" with ${countOf(pkg.assets.length, 'asset', 'assets')} and ${countOf(pkg.liabilities.length, 'liability', 'liabilities')}${expiry}`;
  } catch (cause) {
    logger.error('[Settings] Import failed:', cause);
    post(`Import failed: ${causeText(cause)}`);
    throw cause;
  }
}

/** The bundle as a copy beside an existing portfolio: new ids throughout. */
function duplicated(bundle: OpenedBundle, record: Portfolio) {
  const portfolioId = crypto.randomUUID();
  const reown = <T extends { id: string; portfolioId: string }>(items: T[]): T[] =>
    items.map((item) => ({ ...item, id: crypto.randomUUID(), portfolioId }));
  return {
    record: { ...record, id: portfolioId },
    assets: reown(bundle.assets),
    liabilities: reown(bundle.liabilities),
    incomes: reown(bundle.incomes),
    expenses: reown(bundle.expenses),
  };
}

/** The first portfolio of that name that an overwrite may replace: one the backup does not hold by id and none replaced before. */
function replaceableNamesake(
  existing: readonly Portfolio[],
  name: string,
  heldByBackup: ReadonlySet<string>,
  replaced: ReadonlySet<string>,
): Portfolio | undefined {
  return existing.find(
    (portfolio) => portfolio.name === name && !heldByBackup.has(portfolio.id) && !replaced.has(portfolio.id),
  );
}

/** What a backup restore stored, and the names of the portfolios refused because their expiry had passed. */
export interface RestoredBackup {
  stored: number;
  expired: string[];
}

/**
 * Stores the bundles in order, reporting "Importing i of n..." before each;
 * a failure stops the loop and keeps what was stored before it. A portfolio
 * whose expiry has passed is not restored.
 *
 * "duplicate" never replaces anything: a bundle whose name or id is already
 * taken is stored under new ids. "overwrite" replaces the portfolio of the
 * bundle's id; only when there is none does it replace a namesake, and never
 * one that the backup itself holds by id or that an earlier bundle already
 * replaced, so nothing is deleted that the backup does not put back. The
 * namesake is removed only after the bundle is stored, so a failed write
 * loses nothing.
 *
 * When the current portfolio was replaced or overwritten, the portfolio now
 * standing in its place is selected, so no screen keeps showing a record that
 * is gone or out of date.
 */
export async function storeBackupBundles(
  bundles: readonly OpenedBundle[],
  mode: BulkImportMode,
  progress: (text: string) => void,
): Promise<RestoredBackup> {
  const { portfolios: existing, currentPortfolio } = getStore().getState();
  const restored: RestoredBackup = { stored: 0, expired: [] };
  const heldByBackup = new Set(bundles.map((bundle) => bundle.portfolio.id));
  const replaced = new Set<string>();
  let successorOfCurrent: string | undefined;
  for (const [index, bundle] of bundles.entries()) {
    progress(`Importing ${index + 1} of ${bundles.length}...`);
    const record = restoredRecord(bundle.portfolio, new Date());
    if (!record) {
      restored.expired.push(bundle.portfolio.name);
      continue;
    }
    const nameTaken = existing.some((portfolio) => portfolio.name === record.name);
    const idTaken = existing.some((portfolio) => portfolio.id === record.id);
    const stored =
      mode === 'duplicate' && (nameTaken || idTaken)
        ? duplicated(bundle, record)
        : {
            record,
            assets: bundle.assets,
            liabilities: bundle.liabilities,
            incomes: bundle.incomes,
            expenses: bundle.expenses,
          };
    await databaseService.importPortfolioBundle(
      stored.record,
      stored.assets,
      stored.liabilities,
      stored.incomes,
      stored.expenses,
    );
    restored.stored++;
    const overwritten =
      mode === 'overwrite' && !idTaken ? replaceableNamesake(existing, record.name, heldByBackup, replaced) : undefined;
    if (overwritten) {
      replaced.add(overwritten.id);
      await databaseService.deletePortfolio(overwritten.id);
    }
    if (currentPortfolio && (stored.record.id === currentPortfolio.id || overwritten?.id === currentPortfolio.id)) {
      successorOfCurrent = stored.record.id;
    }
  }
  await getStore().getState().loadPortfolios();
  if (successorOfCurrent) await getStore().getState().selectPortfolio(successorOfCurrent);
  return restored;
}

/** The success notice of a restore; refused portfolios are named, so none goes missing unnoticed. */
export function restoredText({ stored, expired }: RestoredBackup): string {
  const text = `Successfully imported ${countOf(stored, 'portfolio', 'portfolios')}`;
  if (expired.length === 0) return text;
  return `${text}; not restored because their expiry has passed: ${expired.map((name) => `"${name}"`).join(', ')}`;
}
