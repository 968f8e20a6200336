// The colour of each asset category in every chart and export.

import { AssetCategory } from '../domain';
import { constantTable, lookup } from '../domain/table';

export const chartColors: Readonly<Record<AssetCategory, string>> = constantTable({
  CASH: '#4CAF50',
  STOCKS: '#2196F3',
  REAL_ESTATE: '#795548',
  PRIVATE_EQUITY: '#9C27B0',
  VENTURE_CAPITAL: '#E91E63',
  BUSINESS_OWNERSHIP: '#FF9800',
  FIXED_INCOME: '#607D8B',
  PRIVATE_CREDIT: '#00BCD4',
  CRYPTOCURRENCY: '#FF5722',
  COMMODITIES: '#B8956A',
  HEDGE_FUNDS: '#673AB7',
  USE_ASSETS: '#009688',
  OTHERS: '#9E9E9E',
});

/** The category's colour; the colour of OTHERS for anything that is not a category. */
export function getChartColor(category: string): string {
  return lookup(chartColors, category) ?? chartColors[AssetCategory.OTHERS];
}
