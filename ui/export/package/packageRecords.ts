// Reading payloads back. Everything in a package is outside input: the dates
// are revived from their text and every record is checked for what would
// break the program (types, enums, shapes, non-finite or absurd amounts)
// before any caller can store it. Declared text limits are not grounds for a
// refusal: the program has written longer texts itself, so an over-long text
// is cut to its limit here, as the program now cuts it where it writes it.

import { z } from 'zod';

import {
  AssetSchema,
  cutToLimit,
  ExpenseSchema,
  IncomeSchema,
  isWithinAmountBound,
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

/** A declared text rule with its maximum turned into a cut; its type and minimum still hold. */
function cutText(declared: z.ZodString) {
  const limit = declared.maxLength ?? Number.POSITIVE_INFINITY;
  return z
    .string()
    .min(declared.minLength ?? 0)
    .transform((text) => cutToLimit(text, limit));
}

/** A declared amount rule with the magnitude bound every amount entry keeps. */
function boundedAmount(declared: z.ZodNumber) {
  return declared.refine(isWithinAmountBound, 'Amount out of range');
}

// A portfolio's own importedAt and expiresAt stay text: the import replaces both.
const PackagePortfolioSchema = PortfolioSchema.extend({
  name: cutText(PortfolioSchema.shape.name),
  description: cutText(PortfolioSchema.shape.description.unwrap()).optional(),
  ownerName: cutText(PortfolioSchema.shape.ownerName.unwrap()).optional(),
  createdAt: revivedDate,
  updatedAt: revivedDate,
  asOfDate: revivedDate,
  philanthropyUpdatedAt: revivedDate.optional(),
  importedAt: z.string().optional(),
  expiresAt: z.string().optional(),
});
export type PackagePortfolio = z.infer<typeof PackagePortfolioSchema>;

const asset = AssetSchema.shape;
const PackageAssetSchema = AssetSchema.extend({
  description: cutText(asset.description),
  assetType: cutText(asset.assetType.unwrap()).optional(),
  assetTypeDescription: cutText(asset.assetTypeDescription.unwrap()).optional(),
  notes: cutText(asset.notes.unwrap()).optional(),
  cost: boundedAmount(asset.cost.unwrap()).optional(),
  associatedDebt: boundedAmount(asset.associatedDebt.unwrap()).optional(),
  annualIncome: boundedAmount(asset.annualIncome.unwrap()).optional(),
  annualExpense: boundedAmount(asset.annualExpense.unwrap()).optional(),
  marketValue: boundedAmount(asset.marketValue),
  equityMarketValue: boundedAmount(asset.equityMarketValue.unwrap()).optional(),
  createdAt: revivedDate,
  updatedAt: revivedDate,
});

/** The texts every item record but the asset shares: name, description and notes. */
function itemTexts(shape: {
  name: z.ZodString;
  description: z.ZodOptional<z.ZodString>;
  notes: z.ZodOptional<z.ZodString>;
}) {
  return {
    name: cutText(shape.name),
    description: cutText(shape.description.unwrap()).optional(),
    notes: cutText(shape.notes.unwrap()).optional(),
  };
}

const liability = LiabilitySchema.shape;
const PackageLiabilitySchema = LiabilitySchema.extend({
  ...itemTexts(liability),
  currentBalance: boundedAmount(liability.currentBalance),
  originalBalance: boundedAmount(liability.originalBalance.unwrap()).optional(),
  monthlyPayment: boundedAmount(liability.monthlyPayment.unwrap()).optional(),
  createdAt: revivedDate,
  updatedAt: revivedDate,
  maturityDate: revivedDate.optional(),
});
const PackageIncomeSchema = IncomeSchema.extend({
  ...itemTexts(IncomeSchema.shape),
  amount: boundedAmount(IncomeSchema.shape.amount),
  createdAt: revivedDate,
  updatedAt: revivedDate,
  startDate: revivedDate.optional(),
  endDate: revivedDate.optional(),
});
const PackageExpenseSchema = ExpenseSchema.extend({
  ...itemTexts(ExpenseSchema.shape),
  amount: boundedAmount(ExpenseSchema.shape.amount),
  createdAt: revivedDate,
  updatedAt: revivedDate,
});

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
