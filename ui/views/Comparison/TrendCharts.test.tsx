// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import type { PortfolioSnapshot } from '../../shared/comparison';
import type { CurrencyCode } from '../../shared/domain';
import { AllocationTrendChart, allocationCategories } from './AllocationTrendChart';
import { TrendChart } from './TrendChart';

afterEach(cleanup);

const snapshot = (
  name: string,
  date: string,
  netWorth: number,
  assetAllocation: Record<string, number>,
): PortfolioSnapshot => ({
  portfolioId: name,
  date: new Date(date),
  portfolioName: name,
  netWorth,
  totalAssets: netWorth,
  totalLiabilities: 0,
  liquidAssets: 0,
  illiquidAssets: 0,
  liquidityRatio: 0,
  annualIncome: 0,
  annualExpenses: 0,
  netCashFlow: 0,
  assetAllocation,
});

const THREE = [
  snapshot('Y2023', '2023-12-31T12:00:00Z', 200_000, { STOCKS: 60, CASH: 40 }),
  snapshot('Y2024', '2024-12-31T12:00:00Z', 400_000, { CASH: 100 }),
  snapshot('Y2025', '2025-12-31T12:00:00Z', 800_000, { REAL_ESTATE: 50, CASH: 50 }),
];

const valueTicks = (container: HTMLElement): string[] =>
  [...container.querySelectorAll('.recharts-cartesian-axis-tick-value')]
    .map((t) => t.textContent ?? '')
    .filter((t) => !/^P\d+$/.test(t));

describe('trend charts', () => {
  it.each([
    ['line', () => render(<TrendChart data={THREE.slice(0, 2)} title="Net" />)],
    ['allocation', () => render(<AllocationTrendChart data={THREE.slice(0, 2)} title="Alloc" />)],
  ])('the %s chart asks for at least 3 portfolios', (_kind, draw) => {
    const { container } = draw();
    expect(screen.getByText('⚠️ At least 3 portfolios required for trend analysis')).toBeTruthy();
    expect(container.querySelector('svg')).toBeNull();
  });

  it('labels positions P1.. and the value axis in K below a million, with a legend of the points', () => {
    const { container } = render(<TrendChart data={THREE} />);
    expect(screen.getByText('Net Worth Trend')).toBeTruthy();
    const ticks = [...container.querySelectorAll('.recharts-cartesian-axis-tick-value')].map((t) => t.textContent);
    expect(ticks).toEqual(expect.arrayContaining(['P1', 'P2', 'P3', '$0', '$800K']));
    expect(ticks.some((t) => t?.endsWith('M'))).toBe(false);
    expect(screen.getByText('Portfolio')).toBeTruthy();
    expect(screen.getByText('Value')).toBeTruthy();
    expect([...container.querySelectorAll('.trend-legend li')].map((li) => li.textContent)).toEqual([
      'P1: Y2023 (Dec 31, 2023)',
      'P2: Y2024 (Dec 31, 2024)',
      'P3: Y2025 (Dec 31, 2025)',
    ]);
  });

  // Regression: every tick read "$" whatever the currency, and "$-50K" for a negative one.
  it.each<[CurrencyCode, number[], string[], RegExp]>([
    ['EUR', [-50_000, 12_000, 30_000], ['-€50K', '€0', '€50K'], /\$/],
    ['JPY', [150_000_000, 197_500_000, 120_000_000], ['¥200.0M'], /\$|K$/],
    ['CHF', [-70_000_000, -10_000_000, 5_000_000], ['-CHF 75.0M', 'CHF 0', 'CHF 25.0M'], /\$|CHF-|000K/],
  ])('ticks in %s, the sign before the symbol', (currency, values, present, absent) => {
    const data = values.map((value, i) => snapshot(`Y${2023 + i}`, `${2023 + i}-12-31T12:00:00Z`, value, {}));
    const { container } = render(<TrendChart data={data} currency={currency} />);
    const ticks = valueTicks(container);
    expect(ticks).toEqual(expect.arrayContaining(present));
    for (const tick of ticks) expect(tick).not.toMatch(absent);
  });

  it('leaves a portfolio without a rate out of the line', () => {
    const missing = { ...THREE[1]!, missingRate: { from: 'JPY', to: 'USD' } as const };
    const { container } = render(<TrendChart data={[THREE[0]!, missing, THREE[2]!]} />);
    const ticks = valueTicks(container);
    expect(ticks).toEqual(expect.arrayContaining(['$0', '$800K']));
    expect(container.querySelectorAll('.trend-legend li')).toHaveLength(3);
  });

  it('stacks every category of any snapshot in code order, with its legend and footer', () => {
    expect(allocationCategories(THREE)).toEqual(['CASH', 'REAL_ESTATE', 'STOCKS']);
    const { container } = render(<AllocationTrendChart data={THREE} />);
    expect(container.querySelectorAll('.recharts-area').length).toBe(3);
    expect([...container.querySelectorAll('.allocation-trend-legend li')].map((li) => li.textContent)).toEqual([
      'Cash',
      'Real Estate',
      'Public Equity',
    ]);
    expect(container.querySelector('.allocation-trend-footer')?.textContent).toBe(
      '3 portfolios compared · Y2023 → Y2025',
    );
  });

  it('keeps the allocation axis at 0 to 100 when the shares add up to a hair over 100', () => {
    // Regression: 1,000 + 1,000 + 9,000 in shares sums to 100.00000000000001 and widened the axis.
    const share = (amount: number) => (amount / 11_000) * 100;
    const odd = snapshot('Odd', '2022-12-31T12:00:00Z', 11_000, {
      BONDS: share(1000),
      CASH: share(1000),
      STOCKS: share(9000),
    });
    const { container } = render(<AllocationTrendChart data={[odd, ...THREE.slice(1)]} />);
    const ticks = [...container.querySelectorAll('.recharts-cartesian-axis-tick-value')].map((t) => t.textContent);
    expect(ticks.filter((t) => t?.endsWith('%'))).toEqual(['0%', '25%', '50%', '75%', '100%']);
  });
});
