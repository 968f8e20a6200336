import { z } from 'zod';
import { CategoryInfoEntry } from './asset';
import { CurrencyCodeSchema } from './currencySchema';
import { constantTable } from './table';
import { PORTFOLIO_NAME_MAX_LENGTH } from './textLimits';
import { UnreadableValuesSchema } from './unreadable';

// ---- Liabilities ----

export const LiabilityCategory = {
  LOANS: 'LOANS',
  MORTGAGES: 'MORTGAGES',
  DEBT: 'DEBT',
  DEFERRED: 'DEFERRED',
  TAXES: 'TAXES',
  UNFUNDED_COMMITMENT: 'UNFUNDED_COMMITMENT',
  OTHER: 'OTHER',
} as const;
export type LiabilityCategory = (typeof LiabilityCategory)[keyof typeof LiabilityCategory];
export const LIABILITY_CATEGORIES: readonly LiabilityCategory[] = Object.freeze(Object.values(LiabilityCategory));
const LiabilityCategorySchema = z.enum(LiabilityCategory);

export const LiabilityCategoryInfo: Readonly<Record<LiabilityCategory, CategoryInfoEntry>> = constantTable({
  LOANS: { label: 'Loans', description: 'General loans' },
  MORTGAGES: { label: 'Mortgages', description: 'Home mortgages and property loans' },
  DEBT: { label: 'Debt', description: 'General debt obligations' },
  DEFERRED: { label: 'Deferred', description: 'Deferred obligations' },
  TAXES: { label: 'Taxes', description: 'Tax obligations' },
  UNFUNDED_COMMITMENT: { label: 'Unfunded Commitment', description: 'Unfunded commitments' },
  OTHER: { label: 'Other', description: 'Other liabilities' },
});

export const InterestType = {
  FIXED: 'FIXED',
  VARIABLE: 'VARIABLE',
  NONE: 'NONE',
} as const;
export type InterestType = (typeof InterestType)[keyof typeof InterestType];
const InterestTypeSchema = z.enum(InterestType);

export const InterestTypeLabels: Readonly<Record<InterestType, string>> = constantTable({
  FIXED: 'Fixed',
  VARIABLE: 'Variable',
  NONE: 'No Interest',
});

export const LiabilitySchema = z.object({
  id: z.uuid(),
  portfolioId: z.uuid(),
  name: z.string().min(1).max(200),
  description: z.string().max(1000).optional(),
  category: LiabilityCategorySchema,
  /** Amount owed now: the liability's value in every total. */
  currentBalance: z.number().min(0),
  originalBalance: z.number().min(0).optional(),
  currency: CurrencyCodeSchema,
  /** Percent, 0 to 100. */
  interestRate: z.number().min(0).max(100).optional(),
  interestType: InterestTypeSchema.default('FIXED'),
  monthlyPayment: z.number().min(0).optional(),
  maturityDate: z.date().optional(),
  /** The asset that secures it. */
  linkedAssetId: z.uuid().optional(),
  notes: z.string().max(2000).optional(),
  createdAt: z.date(),
  updatedAt: z.date(),
  unreadable: UnreadableValuesSchema.optional(),
});
export type Liability = z.infer<typeof LiabilitySchema>;

// ---- Frequencies ----

export const IncomeFrequency = {
  ONE_TIME: 'ONE_TIME',
  MONTHLY: 'MONTHLY',
  QUARTERLY: 'QUARTERLY',
  SEMI_ANNUAL: 'SEMI_ANNUAL',
  ANNUAL: 'ANNUAL',
  IRREGULAR: 'IRREGULAR',
} as const;
export type IncomeFrequency = (typeof IncomeFrequency)[keyof typeof IncomeFrequency];
const IncomeFrequencySchema = z.enum(IncomeFrequency);

export const ExpenseFrequency = {
  ONE_TIME: 'ONE_TIME',
  MONTHLY: 'MONTHLY',
  QUARTERLY: 'QUARTERLY',
  SEMI_ANNUAL: 'SEMI_ANNUAL',
  ANNUAL: 'ANNUAL',
  VARIABLE: 'VARIABLE',
} as const;
export type ExpenseFrequency = (typeof ExpenseFrequency)[keyof typeof ExpenseFrequency];
const ExpenseFrequencySchema = z.enum(ExpenseFrequency);

/** Texts of the frequency choices, in choice order. */
export const IncomeFrequencyLabels: Readonly<Record<IncomeFrequency, string>> = constantTable({
  ONE_TIME: 'One Time',
  MONTHLY: 'Monthly',
  QUARTERLY: 'Quarterly',
  SEMI_ANNUAL: 'Semi-Annual',
  ANNUAL: 'Annual',
  IRREGULAR: 'Irregular',
});

export const ExpenseFrequencyLabels: Readonly<Record<ExpenseFrequency, string>> = constantTable({
  ONE_TIME: 'One Time',
  MONTHLY: 'Monthly',
  QUARTERLY: 'Quarterly',
  SEMI_ANNUAL: 'Semi-Annual',
  ANNUAL: 'Annual',
  VARIABLE: 'Variable',
});

// ---- Incomes ----

export const IncomeCategory = {
  SALARY: 'SALARY',
  BONUS: 'BONUS',
  DIVIDENDS: 'DIVIDENDS',
  INTEREST: 'INTEREST',
  RENTAL: 'RENTAL',
  BUSINESS: 'BUSINESS',
  CAPITAL_GAINS: 'CAPITAL_GAINS',
  DISTRIBUTIONS: 'DISTRIBUTIONS',
  SOCIAL_SECURITY: 'SOCIAL_SECURITY',
  PENSION: 'PENSION',
  ANNUITY: 'ANNUITY',
  OTHER: 'OTHER',
} as const;
export type IncomeCategory = (typeof IncomeCategory)[keyof typeof IncomeCategory];
export const INCOME_CATEGORIES: readonly IncomeCategory[] = Object.freeze(Object.values(IncomeCategory));
const IncomeCategorySchema = z.enum(IncomeCategory);

export const IncomeCategoryInfo: Readonly<Record<IncomeCategory, CategoryInfoEntry>> = constantTable({
  SALARY: { label: 'Salary', description: 'Regular employment wages' },
  BONUS: { label: 'Bonus', description: 'Performance or annual bonuses' },
  DIVIDENDS: { label: 'Dividends', description: 'Stock and fund dividends' },
  INTEREST: { label: 'Interest', description: 'Bank and bond interest' },
  RENTAL: { label: 'Rental Income', description: 'Property rental income' },
  BUSINESS: { label: 'Business Income', description: 'Self-employment and business profits' },
  CAPITAL_GAINS: { label: 'Capital Gains', description: 'Investment sale profits' },
  DISTRIBUTIONS: { label: 'Distributions', description: 'Partnership and fund distributions' },
  SOCIAL_SECURITY: { label: 'Social Security', description: 'Social Security benefits' },
  PENSION: { label: 'Pension', description: 'Pension and retirement benefits' },
  ANNUITY: { label: 'Annuity', description: 'Annuity payments' },
  OTHER: { label: 'Other Income', description: 'Miscellaneous income sources' },
});

export const IncomeSchema = z.object({
  id: z.uuid(),
  portfolioId: z.uuid(),
  name: z.string().min(1).max(200),
  description: z.string().max(1000).optional(),
  category: IncomeCategorySchema,
  /** Amount per period of `frequency`. */
  amount: z.number().min(0),
  currency: CurrencyCodeSchema,
  frequency: IncomeFrequencySchema,
  isTaxable: z.boolean().default(true),
  /** Percent, 0 to 100. */
  taxRate: z.number().min(0).max(100).optional(),
  linkedAssetId: z.uuid().optional(),
  startDate: z.date().optional(),
  endDate: z.date().optional(),
  notes: z.string().max(2000).optional(),
  createdAt: z.date(),
  updatedAt: z.date(),
  unreadable: UnreadableValuesSchema.optional(),
});
export type Income = z.infer<typeof IncomeSchema>;

// ---- Expenses ----

export const ExpenseCategory = {
  HOUSING: 'HOUSING',
  UTILITIES: 'UTILITIES',
  TRANSPORTATION: 'TRANSPORTATION',
  FOOD: 'FOOD',
  HEALTHCARE: 'HEALTHCARE',
  INSURANCE: 'INSURANCE',
  TAXES: 'TAXES',
  DEBT_SERVICE: 'DEBT_SERVICE',
  EDUCATION: 'EDUCATION',
  ENTERTAINMENT: 'ENTERTAINMENT',
  CHARITABLE: 'CHARITABLE',
  PROFESSIONAL: 'PROFESSIONAL',
  PERSONAL: 'PERSONAL',
  HOUSEHOLD: 'HOUSEHOLD',
  OTHER: 'OTHER',
} as const;
export type ExpenseCategory = (typeof ExpenseCategory)[keyof typeof ExpenseCategory];
export const EXPENSE_CATEGORIES: readonly ExpenseCategory[] = Object.freeze(Object.values(ExpenseCategory));
const ExpenseCategorySchema = z.enum(ExpenseCategory);

export const ExpenseCategoryInfo: Readonly<Record<ExpenseCategory, CategoryInfoEntry>> = constantTable({
  HOUSING: { label: 'Housing', description: 'Mortgage, rent, property taxes, home insurance' },
  UTILITIES: { label: 'Utilities', description: 'Electric, gas, water, internet, phone' },
  TRANSPORTATION: { label: 'Transportation', description: 'Car payments, fuel, insurance, maintenance' },
  FOOD: { label: 'Food', description: 'Groceries and dining' },
  HEALTHCARE: { label: 'Healthcare', description: 'Medical expenses and health insurance' },
  INSURANCE: { label: 'Insurance', description: 'Life, disability, umbrella insurance' },
  TAXES: { label: 'Taxes', description: 'Income and other taxes' },
  DEBT_SERVICE: { label: 'Debt Service', description: 'Loan and credit card payments' },
  EDUCATION: { label: 'Education', description: 'Tuition and educational expenses' },
  ENTERTAINMENT: { label: 'Entertainment', description: 'Travel, hobbies, subscriptions' },
  CHARITABLE: { label: 'Charitable', description: 'Donations and philanthropy' },
  PROFESSIONAL: { label: 'Professional Fees', description: 'Legal, accounting, advisory' },
  PERSONAL: { label: 'Personal', description: 'Clothing and personal care' },
  HOUSEHOLD: { label: 'Household', description: 'Maintenance and household expenses' },
  OTHER: { label: 'Other', description: 'Miscellaneous expenses' },
});

export const ExpenseSchema = z.object({
  id: z.uuid(),
  portfolioId: z.uuid(),
  name: z.string().min(1).max(200),
  description: z.string().max(1000).optional(),
  category: ExpenseCategorySchema,
  /** Amount per period of `frequency`. */
  amount: z.number().min(0),
  currency: CurrencyCodeSchema,
  frequency: ExpenseFrequencySchema,
  isDiscretionary: z.boolean().default(false),
  /** Tax-deductible. */
  isDeductible: z.boolean().default(false),
  /** The liability this expense services. */
  linkedLiabilityId: z.uuid().optional(),
  notes: z.string().max(2000).optional(),
  createdAt: z.date(),
  updatedAt: z.date(),
  unreadable: UnreadableValuesSchema.optional(),
});
export type Expense = z.infer<typeof ExpenseSchema>;

// ---- Portfolios ----

export const PortfolioSchema = z.object({
  id: z.uuid(),
  name: z.string().min(1).max(PORTFOLIO_NAME_MAX_LENGTH),
  description: z.string().max(500).optional(),
  /** Currency in which the portfolio's figures are shown and converted. */
  baseCurrency: CurrencyCodeSchema,
  ownerName: z.string().min(1).max(100).optional(),
  isActive: z.boolean().default(true),
  isLocked: z.boolean().default(false),
  createdAt: z.date(),
  updatedAt: z.date(),
  /** The date of the statement. */
  asOfDate: z.date(),
  /** Set on a portfolio written by a package import. */
  isImported: z.boolean().default(false),
  importedAt: z.date().optional(),
  /** Expiry of an imported portfolio; the start-up clean-up deletes it after this. */
  expiresAt: z.date().optional(),
  /** Charitable share of income in percent, written by the expenses page. */
  philanthropyPercent: z.number().min(0).max(100).optional(),
  philanthropyUpdatedAt: z.date().optional(),
  unreadable: UnreadableValuesSchema.optional(),
});
export type Portfolio = z.infer<typeof PortfolioSchema>;

export const CreatePortfolioInputSchema = PortfolioSchema.omit({ id: true, createdAt: true, updatedAt: true });
/** What the portfolio dialog hands to the store; the store fills in the three flags when left out. */
export type CreatePortfolioInput = z.input<typeof CreatePortfolioInputSchema>;

// ---- Row validation findings ----

export const ValidationSeverity = {
  ERROR: 'error',
  WARNING: 'warning',
} as const;
export type ValidationSeverity = (typeof ValidationSeverity)[keyof typeof ValidationSeverity];

/**
 * One finding of a row validator. An "error" finding has `isValid` false and
 * keeps its row from being saved; a "warning" has `isValid` true and only informs.
 */
export const ValidationResultSchema = z.object({
  field: z.string(),
  isValid: z.boolean(),
  message: z.string().optional(),
  severity: z.enum(ValidationSeverity).default('error'),
});
export type ValidationResult = z.infer<typeof ValidationResultSchema>;
