// The asset dialog's form: how it is filled, checked and turned into the
// record that goes to the store.

import {
  CategoryFieldMatrix,
  DefaultLiquidityByCategory,
  isWithinAmountBound,
  type Asset,
  type AssetCategory,
  type CurrencyCode,
  type LiquidityType,
} from '../../shared/domain';

export type Amount = number | null;

export interface AssetFormState {
  description: string;
  category: AssetCategory;
  assetType: string;
  assetTypeDescription: string;
  liquidity: LiquidityType;
  currency: CurrencyCode;
  /** As typed; checked only on save. */
  ownershipPercentage: string;
  cost: Amount;
  associatedDebt: Amount;
  annualIncome: Amount;
  annualExpense: Amount;
  marketValue: Amount;
  equityMarketValue: Amount;
  notes: string;
}

export type AssetFieldErrors = Partial<Record<'description' | 'marketValue' | 'equityMarketValue', string>>;

export type NewAsset = Omit<Asset, 'id' | 'createdAt' | 'updatedAt'>;

export const OTHER_ASSET_TYPE = 'Other';

const amountOf = (value: number | undefined): Amount => (value === undefined ? null : value);

export function initialAssetForm(
  asset: Asset | undefined,
  defaultCategory: AssetCategory | undefined,
  baseCurrency: CurrencyCode | undefined,
): AssetFormState {
  if (asset) {
    return {
      description: asset.description,
      category: asset.category,
      assetType: asset.assetType ?? '',
      assetTypeDescription: asset.assetTypeDescription ?? '',
      liquidity: asset.liquidity,
      currency: asset.currency ?? baseCurrency ?? 'USD',
      // A share that could not be read (NaN) opens empty; left so, the save keeps the stored one.
      ownershipPercentage:
        asset.ownershipPercentage === undefined || Number.isNaN(asset.ownershipPercentage)
          ? ''
          : String(asset.ownershipPercentage),
      cost: amountOf(asset.cost),
      associatedDebt: amountOf(asset.associatedDebt),
      annualIncome: amountOf(asset.annualIncome),
      annualExpense: amountOf(asset.annualExpense),
      marketValue: amountOf(asset.marketValue),
      equityMarketValue: amountOf(asset.equityMarketValue),
      notes: asset.notes ?? '',
    };
  }
  const category = defaultCategory ?? 'CASH';
  return {
    description: '',
    category,
    assetType: '',
    assetTypeDescription: '',
    liquidity: DefaultLiquidityByCategory[category],
    currency: baseCurrency ?? 'USD',
    ownershipPercentage: '',
    cost: null,
    associatedDebt: null,
    annualIncome: null,
    annualExpense: null,
    marketValue: null,
    equityMarketValue: null,
    notes: '',
  };
}

/** A new asset takes the category's liquidity and starts its type afresh; an edited one keeps both. */
export function withCategory(form: AssetFormState, category: AssetCategory, isEditing: boolean): AssetFormState {
  if (isEditing) return { ...form, category };
  return {
    ...form,
    category,
    liquidity: DefaultLiquidityByCategory[category],
    assetType: '',
    assetTypeDescription: '',
  };
}

export function withAssetType(form: AssetFormState, assetType: string): AssetFormState {
  return { ...form, assetType, assetTypeDescription: assetType === OTHER_ASSET_TYPE ? form.assetTypeDescription : '' };
}

/** True when the ownership text holds a number the field refuses: outside 0 to 100, or finer than 0.01. */
export function isOwnershipOutOfRange(text: string): boolean {
  if (text.trim() === '') return false;
  const value = Number(text);
  if (!Number.isFinite(value) || value < 0 || value > 100) return true;
  const hundredths = value * 100;
  return Math.abs(hundredths - Math.round(hundredths)) > 1e-7;
}

const usable = (amount: Amount): amount is number => amount !== null && isWithinAmountBound(amount) && amount >= 0;

// A stored amount that could not be read arrives as NaN; left as it is, the
// save keeps what is stored instead of writing a guess over it.
const keptUnreadable = (amount: Amount): boolean => amount !== null && Number.isNaN(amount);

// The market value that counts: the field when the category shows it; for
// private equity and venture capital, which do not, the stored one of an
// edited asset. Amounts left in fields of a category the user moved away
// from count for nothing.
function marketValueCandidate(form: AssetFormState, edited: Asset | undefined): Amount {
  return CategoryFieldMatrix[form.category].marketValue ? form.marketValue : amountOf(edited?.marketValue);
}

function equityCandidate(form: AssetFormState): Amount {
  return CategoryFieldMatrix[form.category].equityMarketValue ? form.equityMarketValue : null;
}

export function validateAssetForm(form: AssetFormState, edited: Asset | undefined): AssetFieldErrors {
  const errors: AssetFieldErrors = {};
  if (form.description.trim() === '') errors.description = 'Description is required';
  const candidates = [marketValueCandidate(form, edited), equityCandidate(form)];
  if (!candidates.some((amount) => usable(amount) || keptUnreadable(amount))) {
    const field = CategoryFieldMatrix[form.category].marketValue ? 'marketValue' : 'equityMarketValue';
    errors[field] = 'Valid market value is required';
  }
  return errors;
}

/**
 * The record for the store. On an edit the store merges it onto the stored
 * asset, so a shown field the user emptied is sent as an absent value to
 * clear the stored one; fields the category does not show are left out and
 * keep what is stored.
 */
export function buildAssetRecord(form: AssetFormState, portfolioId: string, edited: Asset | undefined): NewAsset {
  const flags = CategoryFieldMatrix[form.category];
  const candidate = marketValueCandidate(form, edited);
  const record: NewAsset = {
    portfolioId,
    description: form.description.trim(),
    category: form.category,
    liquidity: form.liquidity,
    marketValue: usable(candidate) || keptUnreadable(candidate) ? candidate! : (equityCandidate(form) ?? 0),
    currency: form.currency,
    displayOrder: edited?.displayOrder ?? 0,
  };
  if (flags.assetType) {
    const assetType = form.assetType.trim();
    const custom = form.assetTypeDescription.trim();
    record.assetType = assetType || undefined;
    record.assetTypeDescription = assetType === OTHER_ASSET_TYPE && custom ? custom : undefined;
  }
  if (flags.ownershipPercentage) {
    const text = form.ownershipPercentage.trim();
    record.ownershipPercentage = text === '' || isOwnershipOutOfRange(text) ? undefined : Number(text);
  }
  // An empty cost means no cost basis (a cost of 0 would make the whole value
  // a taxable gain), and an empty equity value lets the market value count;
  // the other amounts mean the same whether empty or 0.
  if (flags.cost) record.cost = form.cost ?? undefined;
  if (flags.associatedDebt) record.associatedDebt = form.associatedDebt ?? 0;
  if (flags.annualIncome) record.annualIncome = form.annualIncome ?? 0;
  if (flags.annualExpense) record.annualExpense = form.annualExpense ?? 0;
  if (flags.equityMarketValue) record.equityMarketValue = form.equityMarketValue ?? undefined;
  record.notes = form.notes.trim() || undefined;
  return record;
}
