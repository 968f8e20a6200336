// Reading payloads back. Everything in a package is outside input: the dates
// are revived from their text and every record is checked against the domain
// schemas before any caller can store it.

import { z } from 'zod';

import {
  AssetSchema,
  ExpenseSchema,
  IncomeSchema,
  LiabilitySchema,
  PortfolioSchema,
} from '../../shared/domain';
import { usableTaxRateOverrides } from '../../shared/store/taxRateOverrides';
import { isJsonObject } from './metadata';

/** A date written as text, revived; a text that is no date fails. */
const revivedDate = z
  .string()
  .transform((text) => new Date(text))
  .pipe(z.date({ error: 'Invalid date' }));

// A portfolio's own importedAt and expiresAt stay text: the import replaces both.
const PackagePortfolioSchema = PortfolioSchema.extend({
  createdAt: revivedDate,
  updatedAt: revivedDate,
  asOfDate: revivedDate,
  philanthropyUpdatedAt: revivedDate.optional(),
  importedAt: z.string().optional(),
  expiresAt: z.string().optional(),
});
export type PackagePortfolio = z.infer<typeof PackagePortfolioSchema>;

const PackageAssetSchema = AssetSchema.extend({ createdAt: revivedDate, updatedAt: revivedDate });
const PackageLiabilitySchema = LiabilitySchema.extend({
  createdAt: revivedDate,
  updatedAt: revivedDate,
  maturityDate: revivedDate.optional(),
});
const PackageIncomeSchema = IncomeSchema.extend({
  createdAt: revivedDate,
  updatedAt: revivedDate,
  startDate: revivedDate.optional(),
  endDate: revivedDate.optional(),
});
const PackageExpenseSchema = ExpenseSchema.extend({ createdAt: revivedDate, updatedAt: revivedDate });

const BundleEntrySchema = z.object({
  version: z.string(),
  exportedAt: z.string(),
  appVersion: z.string().optional(),
  portfolio: PackagePortfolioSchema,
  assets: z.array(PackageAssetSchema),
  liabilities: z.array(PackageLiabilitySchema),
  incomes: z.array(PackageIncomeSchema),
  expenses: z.array(PackageExpenseSchema),
});

const SinglePayloadSchema = BundleEntrySchema.extend({
  expiresAt: z.string().optional(),
  taxRateOverrides: z
    .unknown()
    .optional()
    .transform((value) => (isJsonObject(value) ? usableTaxRateOverrides(value) : undefined)),
});

const BulkPayloadSchema = z.object({ portfolios: z.array(BundleEntrySchema) });

/** A backup entry as opened: the records with dates, and the entry's own version, instant and writer. */
export type OpenedBundle = z.infer<typeof BundleEntrySchema>;
/** A single package's payload as opened, before the metadata's expiry is added. */
export type OpenedSinglePayload = z.infer<typeof SinglePayloadSchema>;

function describePath(path: readonly PropertyKey[]): string {
  let text = '';
  for (const key of path) text += typeof key === 'number' ? `[${key}]` : `${text ? '.' : ''}${String(key)}`;
  return text || 'payload';
}

function parseOrRaise<T>(schema: z.ZodType<T>, value: unknown): T {
  const result = schema.safeParse(value);
  if (result.success) return result.data;
  const [issue] = result.error.issues;
  throw new Error(issue ? `${describePath(issue.path)}: ${issue.message}` : 'Invalid package contents');
}

/** Raises with the first thing that is wrong, naming where it is. */
export function parseSinglePayload(value: unknown): OpenedSinglePayload {
  return parseOrRaise(SinglePayloadSchema, value);
}

/** Raises with the first thing that is wrong, naming where it is. */
export function parseBulkPortfolios(value: unknown): OpenedBundle[] {
  return parseOrRaise(BulkPayloadSchema, value).portfolios;
}
