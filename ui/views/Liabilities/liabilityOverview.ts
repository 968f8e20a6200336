// The liabilities page's figures: the summary's sums and the liabilities
// grouped by category, each subtotal in the base currency as the summary counts.

import { getLiabilityValueInCurrency, type ExchangeRateMap, type PortfolioSummary } from '../../shared/analytics';
import { LIABILITY_CATEGORIES, type CurrencyCode, type Liability, type LiabilityCategory } from '../../shared/domain';
import { getCurrencySymbol } from '../../shared/format';

export interface LiabilityGroup {
  category: LiabilityCategory;
  liabilities: Liability[];
  /**
   * Balances in the base currency; one that cannot be converted is left out,
   * as it is from the summary's total.
   */
  subtotal: number;
}

export interface LiabilityOverview {
  /** Debt recorded on assets. */
  assetDebt: number;
  /** Manual liabilities plus asset debt. */
  total: number;
  /** Only the categories that have liabilities, in category order. */
  groups: LiabilityGroup[];
  isEmpty: boolean;
}

export function buildLiabilityOverview(
  liabilities: readonly Liability[],
  summary: Pick<PortfolioSummary, 'totalLiabilities' | 'totalAssociatedDebt'> | null | undefined,
  baseCurrency: CurrencyCode,
  rates: ExchangeRateMap,
): LiabilityOverview {
  const manual = summary?.totalLiabilities ?? 0;
  const assetDebt = summary?.totalAssociatedDebt ?? 0;
  const inBase = (item: Liability) => getLiabilityValueInCurrency(item, baseCurrency, rates) ?? 0;
  const groups = LIABILITY_CATEGORIES.map((category) => {
    const members = liabilities.filter((liability) => liability.category === category);
    return { category, liabilities: members, subtotal: members.reduce((sum, item) => sum + inBase(item), 0) };
  }).filter((group) => group.liabilities.length > 0);
  return { assetDebt, total: manual + assetDebt, groups, isEmpty: liabilities.length === 0 && !(assetDebt > 0) };
}

/** "4.5% interest • €1,234.5/mo"; a rate or payment that is missing or 0 is left out. */
export function liabilityTerms(liability: Pick<Liability, 'interestRate' | 'monthlyPayment' | 'currency'>): string {
  const parts: string[] = [];
  if (liability.interestRate) parts.push(`${liability.interestRate}% interest`);
  if (liability.monthlyPayment) {
    const payment = liability.monthlyPayment.toLocaleString('en-US', { maximumFractionDigits: 3 });
    parts.push(`${getCurrencySymbol(liability.currency)}${payment}/mo`);
  }
  return parts.join(' • ');
}
