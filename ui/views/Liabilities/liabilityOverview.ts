// The liabilities page's figures: the summary's sums and the liabilities
// grouped by category, each subtotal in the base currency as the summary counts.

import type { ExchangeRateMap, PortfolioSummary } from '../../shared/analytics';
import {
  LIABILITY_CATEGORIES,
  type Asset,
  type CurrencyCode,
  type Liability,
  type LiabilityCategory,
} from '../../shared/domain';
import { assetFlowsOf, converterToBase, recordAmountOf, totalInBase } from '../../shared/forms';
import { moneyPrefix, UNREADABLE } from '../../shared/format';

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
  /** Liabilities and indebted assets left out of the totals for want of a rate. */
  leftOut: number;
  /** Liabilities left out because their balance could not be read. */
  unreadable: number;
  /** Only the categories that have liabilities, in category order. */
  groups: LiabilityGroup[];
  isEmpty: boolean;
}

export function buildLiabilityOverview(
  liabilities: readonly Liability[],
  assets: readonly Asset[],
  summary: Pick<PortfolioSummary, 'totalLiabilities' | 'totalAssociatedDebt'> | null | undefined,
  baseCurrency: CurrencyCode,
  rates: ExchangeRateMap,
): LiabilityOverview {
  const manual = summary?.totalLiabilities ?? 0;
  const assetDebt = summary?.totalAssociatedDebt ?? 0;
  const toBase = converterToBase(baseCurrency, rates);
  const balanceOf = (liability: Liability) => recordAmountOf(liability.currentBalance);
  // One pass over the liabilities; each category's members keep their order, so each subtotal is the same.
  const members = new Map<LiabilityCategory, Liability[]>(LIABILITY_CATEGORIES.map((category) => [category, []]));
  for (const liability of liabilities) members.get(liability.category)?.push(liability);
  const groups = LIABILITY_CATEGORIES.flatMap((category) => {
    const list = members.get(category)!;
    return list.length > 0
      ? [{ category, liabilities: list, subtotal: totalInBase(list, balanceOf, toBase).total }]
      : [];
  });
  const own = totalInBase(liabilities, balanceOf, toBase);
  const leftOut = own.leftOut + assetFlowsOf(assets, baseCurrency, rates).debtLeftOut;
  return {
    assetDebt,
    total: manual + assetDebt,
    leftOut,
    unreadable: own.unreadable,
    groups,
    isEmpty: liabilities.length === 0 && !(assetDebt > 0),
  };
}

// Made once: toLocaleString with options makes a formatter at every call, for every card drawn.
const PAYMENT_DIGITS = new Intl.NumberFormat('en-US', { maximumFractionDigits: 3 });

/** "4.5% interest • €1,234.5/mo"; a rate or payment that is missing or 0 is left out. */
export function liabilityTerms(liability: Pick<Liability, 'interestRate' | 'monthlyPayment' | 'currency'>): string {
  const parts: string[] = [];
  if (Number.isNaN(liability.interestRate)) parts.push(`${UNREADABLE} interest`);
  else if (liability.interestRate) parts.push(`${liability.interestRate}% interest`);
  if (Number.isNaN(liability.monthlyPayment)) parts.push(`${UNREADABLE}/mo`);
  else if (liability.monthlyPayment) {
    const payment = PAYMENT_DIGITS.format(liability.monthlyPayment);
    parts.push(`${moneyPrefix(liability.currency)}${payment}/mo`);
  }
  return parts.join(' • ');
}
