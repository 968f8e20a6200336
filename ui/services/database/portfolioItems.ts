// The four item lists of one portfolio, read together: what a summary, a
// comparison or a backup of that portfolio needs.

import type { Asset, Expense, Income, Liability } from '../../shared/domain';
import { databaseService } from './portfolioRepository';

export interface PortfolioItems {
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
}

export async function loadPortfolioItems(portfolioId: string): Promise<PortfolioItems> {
  const [assets, liabilities, incomes, expenses] = await Promise.all([
    databaseService.getAssets(portfolioId),
    databaseService.getLiabilities(portfolioId),
    databaseService.getIncomes(portfolioId),
    databaseService.getExpenses(portfolioId),
  ]);
  return { assets, liabilities, incomes, expenses };
}
