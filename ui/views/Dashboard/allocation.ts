// The dashboard's own asset figures: the allocation pie over the assets other
// than use assets. Unlike the store's summary it is built per asset, each
// value converted into the base currency.

import { rememberedInvestedSums, type ExchangeRateMap } from '../../shared/analytics';
import { getAssetCategoryLabel, type Asset, type AssetCategory, type CurrencyCode } from '../../shared/domain';
import { getChartColor } from '../../shared/theme';

export interface AllocationEntry {
  category: AssetCategory;
  label: string;
  /** Sum in the base currency. */
  value: number;
  /** 0 to 100 of the grand total. */
  percentage: number;
  /** Six-digit hexadecimal colour. */
  color: string;
}

export interface Allocation {
  entries: AllocationEntry[];
  total: number;
  /** Assets left out for want of a rate. */
  leftOut: number;
}

export function buildAllocation(assets: readonly Asset[], base: CurrencyCode, rates: ExchangeRateMap): Allocation {
  const { sums, total, leftOut } = rememberedInvestedSums(assets, base, rates);
  const entries = sums.map(({ category, value }) => ({
    category,
    label: getAssetCategoryLabel(category),
    value,
    percentage: total > 0 ? (value / total) * 100 : 0,
    color: getChartColor(category),
  }));
  return { entries, total, leftOut };
}

const point = (fraction: number): string => {
  const angle = 2 * Math.PI * fraction;
  return `${Math.cos(angle)} ${Math.sin(angle)}`;
};

/**
 * The SVG path of one slice on the unit circle, from the centre along the arc
 * between two fractions of the full turn. A slice of more than half takes the
 * large arc.
 */
function slicePath(start: number, end: number, percentage: number): string {
  const largeArc = percentage > 50 ? 1 : 0;
  return `M 0 0 L ${point(start)} A 1 1 0 ${largeArc} 1 ${point(end)} Z`;
}

export interface PieSlice {
  entry: AllocationEntry;
  /** Absent for a single entry of 100 %, drawn as a full disc. */
  path?: string;
}

export function pieSlices(entries: readonly AllocationEntry[]): PieSlice[] {
  const only = entries.length === 1 ? entries[0] : undefined;
  if (only && only.percentage >= 100) return [{ entry: only }];
  let running = 0;
  return entries.map((entry) => {
    const start = running;
    running += entry.percentage / 100;
    return { entry, path: slicePath(start, running, entry.percentage) };
  });
}
