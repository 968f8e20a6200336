// Selector hooks over the global portfolio store. Each hook picks the members
// it returns and compares them one by one (zustand's useShallow), so a view
// redraws only when one of the members it reads changes; the actions never
// change, and the returned object keeps its identity until a member does.

import { useShallow } from 'zustand/react/shallow';

import { usePortfolioStore } from './portfolioStore';

export function usePortfolios() {
  return usePortfolioStore(
    useShallow((s) => ({
      portfolios: s.portfolios,
      currentPortfolio: s.currentPortfolio,
      isLoading: s.isLoading,
      error: s.error,
      loadPortfolios: s.loadPortfolios,
      selectPortfolio: s.selectPortfolio,
      createPortfolio: s.createPortfolio,
      updatePortfolio: s.updatePortfolio,
      deletePortfolio: s.deletePortfolio,
      duplicatePortfolio: s.duplicatePortfolio,
      cleanupExpiredPortfolios: s.cleanupExpiredPortfolios,
      clearError: s.clearError,
      hasPortfolios: s.portfolios.length > 0,
    })),
  );
}

/**
 * The current portfolio alone, for views that need nothing else of the
 * portfolio members: they redraw neither when the loading flag turns on for
 * a switch nor when the list of portfolios changes.
 */
export function useCurrentPortfolio() {
  return usePortfolioStore((s) => s.currentPortfolio);
}

export function useAssets() {
  return usePortfolioStore(
    useShallow((s) => ({
      assets: s.assets,
      addAsset: s.addAsset,
      updateAsset: s.updateAsset,
      deleteAsset: s.deleteAsset,
    })),
  );
}

export function useLiabilities() {
  return usePortfolioStore(
    useShallow((s) => ({
      liabilities: s.liabilities,
      addLiability: s.addLiability,
      updateLiability: s.updateLiability,
      deleteLiability: s.deleteLiability,
    })),
  );
}

export function useIncomes() {
  return usePortfolioStore(
    useShallow((s) => ({
      incomes: s.incomes,
      addIncome: s.addIncome,
      updateIncome: s.updateIncome,
      deleteIncome: s.deleteIncome,
    })),
  );
}

export function useExpenses() {
  return usePortfolioStore(
    useShallow((s) => ({
      expenses: s.expenses,
      addExpense: s.addExpense,
      updateExpense: s.updateExpense,
      deleteExpense: s.deleteExpense,
    })),
  );
}

export function useSummary() {
  return usePortfolioStore(useShallow((s) => ({ computedSummary: s.computedSummary })));
}

export function useLoadingState() {
  return usePortfolioStore(useShallow((s) => ({ isLoading: s.isLoading, error: s.error, clearError: s.clearError })));
}
