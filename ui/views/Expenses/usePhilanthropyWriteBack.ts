// Keeps the current portfolio's stored charitable share equal to the one the
// expenses page shows, for the dashboard and the exports.

import { useEffect } from 'react';

import type { Portfolio } from '../../shared/domain';
import { logger } from '../../shared/logger';

type UpdatePortfolio = (id: string, changes: Partial<Portfolio>) => Promise<void>;

export function usePhilanthropyWriteBack(
  portfolio: Portfolio | null | undefined,
  percentage: number,
  updatePortfolio: UpdatePortfolio,
): void {
  useEffect(() => {
    // A missing share counts as 0, so a portfolio whose share stays 0 is never written.
    if (!portfolio || (portfolio.philanthropyPercent ?? 0) === percentage) return;
    updatePortfolio(portfolio.id, { philanthropyPercent: percentage, philanthropyUpdatedAt: new Date() }).catch(
      (failure: unknown) => logger.error('[Expenses] Failed to store the philanthropy share:', failure),
    );
  }, [portfolio, percentage, updatePortfolio]);
}
