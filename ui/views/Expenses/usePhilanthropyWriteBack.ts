// Keeps the current portfolio's stored charitable share equal to the one the
// expenses page shows, for the dashboard and the exports.

import { useEffect } from 'react';

import type { Portfolio } from '../../shared/domain';
import { logger } from '../../shared/logger';
import type { CharitableShare } from './expenseOverview';

type UpdatePortfolio = (id: string, changes: Partial<Portfolio>) => Promise<void>;

export function usePhilanthropyWriteBack(
  portfolio: Portfolio | null | undefined,
  share: Pick<CharitableShare, 'percentage' | 'incomeComplete'>,
  updatePortfolio: UpdatePortfolio,
): void {
  const { percentage, incomeComplete } = share;
  useEffect(() => {
    // A share of an income that could not all be converted is no share of all
    // income, so it is not stored. A missing share counts as 0, so a
    // portfolio whose share stays 0 is never written.
    if (!portfolio || !incomeComplete || (portfolio.philanthropyPercent ?? 0) === percentage) return;
    updatePortfolio(portfolio.id, { philanthropyPercent: percentage, philanthropyUpdatedAt: new Date() }).catch(
      (failure: unknown) => logger.error('[Expenses] Failed to store the philanthropy share:', failure),
    );
  }, [portfolio, percentage, incomeComplete, updatePortfolio]);
}
