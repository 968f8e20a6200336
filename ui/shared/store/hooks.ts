// Selector hooks over the global portfolio store. Each member is its own
// subscription, so a view redraws only when one of the members it reads
// changes; the actions never change, and the returned object is rebuilt only
// when a member does.

import { useMemo } from 'react';

import { usePortfolioStore } from './portfolioStore';

export function usePortfolios() {
  const portfolios = usePortfolioStore((s) => s.portfolios);
  const currentPortfolio = usePortfolioStore((s) => s.currentPortfolio);
  const isLoading = usePortfolioStore((s) => s.isLoading);
  const error = usePortfolioStore((s) => s.error);
  const loadPortfolios = usePortfolioStore((s) => s.loadPortfolios);
  const selectPortfolio = usePortfolioStore((s) => s.selectPortfolio);
  const createPortfolio = usePortfolioStore((s) => s.createPortfolio);
  const updatePortfolio = usePortfolioStore((s) => s.updatePortfolio);
  const deletePortfolio = usePortfolioStore((s) => s.deletePortfolio);
  const duplicatePortfolio = usePortfolioStore((s) => s.duplicatePortfolio);
  const cleanupExpiredPortfolios = usePortfolioStore((s) => s.cleanupExpiredPortfolios);
  const clearError = usePortfolioStore((s) => s.clearError);
  return useMemo(
    () => ({
      portfolios,
      currentPortfolio,
      isLoading,
      error,
      loadPortfolios,
      selectPortfolio,
      createPortfolio,
      updatePortfolio,
      deletePortfolio,
      duplicatePortfolio,
      cleanupExpiredPortfolios,
      clearError,
      hasPortfolios: portfolios.length > 0,
    }),
    [
      portfolios,
      currentPortfolio,
      isLoading,
      error,
      loadPortfolios,
      selectPortfolio,
      createPortfolio,
      updatePortfolio,
      deletePortfolio,
      duplicatePortfolio,
      cleanupExpiredPortfolios,
      clearError,
    ],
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
  const assets = usePortfolioStore((s) => s.assets);
  const addAsset = usePortfolioStore((s) => s.addAsset);
  const updateAsset = usePortfolioStore((s) => s.updateAsset);
  const deleteAsset = usePortfolioStore((s) => s.deleteAsset);
  return useMemo(() => ({ assets, addAsset, updateAsset, deleteAsset }), [assets, addAsset, updateAsset, deleteAsset]);
}

export function useLiabilities() {
  const liabilities = usePortfolioStore((s) => s.liabilities);
  const addLiability = usePortfolioStore((s) => s.addLiability);
  const updateLiability = usePortfolioStore((s) => s.updateLiability);
  const deleteLiability = usePortfolioStore((s) => s.deleteLiability);
  return useMemo(
    () => ({ liabilities, addLiability, updateLiability, deleteLiability }),
    [liabilities, addLiability, updateLiability, deleteLiability],
  );
}

export function useIncomes() {
  const incomes = usePortfolioStore((s) => s.incomes);
  const addIncome = usePortfolioStore((s) => s.addIncome);
  const updateIncome = usePortfolioStore((s) => s.updateIncome);
  const deleteIncome = usePortfolioStore((s) => s.deleteIncome);
  return useMemo(
    () => ({ incomes, addIncome, updateIncome, deleteIncome }),
    [incomes, addIncome, updateIncome, deleteIncome],
  );
}

export function useExpenses() {
  const expenses = usePortfolioStore((s) => s.expenses);
  const addExpense = usePortfolioStore((s) => s.addExpense);
  const updateExpense = usePortfolioStore((s) => s.updateExpense);
  const deleteExpense = usePortfolioStore((s) => s.deleteExpense);
  return useMemo(
    () => ({ expenses, addExpense, updateExpense, deleteExpense }),
    [expenses, addExpense, updateExpense, deleteExpense],
  );
}

export function useSummary() {
  const computedSummary = usePortfolioStore((s) => s.computedSummary);
  return useMemo(() => ({ computedSummary }), [computedSummary]);
}

export function useLoadingState() {
  const isLoading = usePortfolioStore((s) => s.isLoading);
  const error = usePortfolioStore((s) => s.error);
  const clearError = usePortfolioStore((s) => s.clearError);
  return useMemo(() => ({ isLoading, error, clearError }), [isLoading, error, clearError]);
}
