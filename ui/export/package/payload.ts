// The encrypted payloads of both package kinds, as this program writes them.
// Dates of the records become ISO-8601 UTC text with milliseconds through
// JSON.stringify; absent optional fields are left out.

import type { Asset, Expense, Income, Liability, Portfolio } from '../../shared/domain';
import type { TaxRateOverrides } from '../../shared/store/taxSettingsStore';
import { PACKAGE_FORMAT_VERSION } from './constants';

/** One portfolio with its four item lists: the unit of a backup and of its import. */
export interface PortfolioBundle {
  portfolio: Portfolio;
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
}

/** Plaintext of a single package's data.enc. */
export interface PackagePayload extends PortfolioBundle {
  version: string;
  exportedAt: string;
  /** Also in the plain metadata; kept here so that editing metadata.json cannot lift it. */
  expiresAt?: string;
  appVersion?: string;
  taxRateOverrides?: TaxRateOverrides;
}

/** One portfolio of a backup: version, export instant and writer with the records, never overrides. */
export type BulkPackageEntry = Omit<PackagePayload, 'expiresAt' | 'taxRateOverrides'>;

/** Plaintext of a bulk backup's data.enc. */
export interface BulkPackagePayload {
  version: string;
  exportedAt: string;
  isBulk: true;
  appVersion?: string;
  portfolios: BulkPackageEntry[];
}

export type SinglePayloadInput = Omit<PackagePayload, 'version'>;

function bundleEntry(bundle: PortfolioBundle, exportedAt: string, appVersion: string | undefined): BulkPackageEntry {
  return {
    version: PACKAGE_FORMAT_VERSION,
    exportedAt,
    appVersion,
    portfolio: bundle.portfolio,
    assets: bundle.assets,
    liabilities: bundle.liabilities,
    incomes: bundle.incomes,
    expenses: bundle.expenses,
  };
}

/**
 * JSON indented by two spaces. The expiry travels inside the payload as well
 * as in the plain metadata, so that editing metadata.json cannot lift it;
 * readers that do not know the member ignore it.
 */
export function serializeSinglePayload(input: SinglePayloadInput): string {
  const payload: PackagePayload = {
    version: PACKAGE_FORMAT_VERSION,
    exportedAt: input.exportedAt,
    expiresAt: input.expiresAt,
    appVersion: input.appVersion,
    portfolio: input.portfolio,
    assets: input.assets,
    liabilities: input.liabilities,
    incomes: input.incomes,
    expenses: input.expenses,
    taxRateOverrides: input.taxRateOverrides,
  };
  return JSON.stringify(payload, null, 2);
}

/** Compact JSON. */
export function serializeBulkPayload(
  bundles: readonly PortfolioBundle[],
  exportedAt: string,
  appVersion: string | undefined,
): string {
  const payload: BulkPackagePayload = {
    version: PACKAGE_FORMAT_VERSION,
    exportedAt,
    isBulk: true,
    appVersion,
    portfolios: bundles.map((bundle) => bundleEntry(bundle, exportedAt, appVersion)),
  };
  return JSON.stringify(payload);
}
