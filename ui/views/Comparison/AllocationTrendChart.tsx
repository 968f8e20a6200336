// The asset allocations of three to fifteen portfolios as stacked areas, one
// per category, in code order.

import { useMemo } from 'react';
import { Area, AreaChart, CartesianGrid, Tooltip, XAxis, YAxis, type TooltipContentProps } from 'recharts';

import type { PortfolioSnapshot } from '../../shared/comparison';
import { getAssetCategoryLabel } from '../../shared/domain';
import { getChartColor } from '../../shared/theme';
import { pointName, portfolioAxis, TOO_FEW_PORTFOLIOS, TREND_MINIMUM } from './TrendChart';

export interface AllocationTrendChartProps {
  data: readonly PortfolioSnapshot[];
  title?: string;
  width?: number;
  height?: number;
}

type AllocationPoint = { x: number; name: string } & Record<string, number | string>;

/** Every category of any snapshot, ascending by code. */
export function allocationCategories(data: readonly PortfolioSnapshot[]): string[] {
  return [...new Set(data.flatMap((snapshot) => Object.keys(snapshot.assetAllocation)))].sort();
}

function allocationPoints(data: readonly PortfolioSnapshot[], categories: readonly string[]): AllocationPoint[] {
  return data.map((snapshot, i) => {
    const point: AllocationPoint = { x: i + 1, name: pointName(snapshot, i + 1) };
    for (const category of categories) point[category] = snapshot.assetAllocation[category] ?? 0;
    return point;
  });
}

function PointDetails({ active, payload }: TooltipContentProps) {
  if (!active || payload.length === 0) return null;
  const point = payload[0]?.payload as AllocationPoint | undefined;
  return (
    <div className="allocation-trend-tooltip">
      <div>{point?.name}</div>
      {payload.map((entry) => (
        <div key={String(entry.dataKey)}>
          {getAssetCategoryLabel(String(entry.dataKey))}: {Number(entry.value).toFixed(1)}%
        </div>
      ))}
    </div>
  );
}

export function AllocationTrendChart({
  data,
  title = 'Asset Allocation Over Time',
  width = 800,
  height = 400,
}: AllocationTrendChartProps) {
  const categories = useMemo(() => allocationCategories(data), [data]);
  const points = useMemo(() => allocationPoints(data, categories), [data, categories]);

  if (data.length < TREND_MINIMUM) {
    return (
      <section className="trend-chart">
        <h3>{title}</h3>
        <p className="trend-too-few">{TOO_FEW_PORTFOLIOS}</p>
      </section>
    );
  }

  return (
    <section className="trend-chart">
      <h3>{title}</h3>
      <AreaChart width={width} height={height} data={points} margin={{ top: 20, right: 40, bottom: 30, left: 40 }}>
        <CartesianGrid strokeDasharray="3 3" />
        <XAxis {...portfolioAxis(points.length)} />
        {/* Shares that add up to a hair over 100 would otherwise widen the axis. */}
        <YAxis
          domain={[0, 100]}
          allowDataOverflow
          tickFormatter={(value: number) => `${value}%`}
          tick={{ fontSize: 12 }}
          label={{ value: 'Allocation %', angle: -90, position: 'insideLeft', offset: -25, fontSize: 14 }}
        />
        <Tooltip content={PointDetails} />
        {categories.map((category) => (
          <Area
            key={category}
            type="monotone"
            dataKey={category}
            stackId="allocation"
            stroke={getChartColor(category)}
            strokeWidth={1}
            fill={getChartColor(category)}
            fillOpacity={0.7}
            animationDuration={500}
          />
        ))}
      </AreaChart>
      <ul className="trend-legend allocation-trend-legend">
        {categories.map((category) => (
          <li key={category}>
            <span className="allocation-trend-swatch" style={{ background: getChartColor(category) }} />
            {getAssetCategoryLabel(category)}
          </li>
        ))}
      </ul>
      <p className="allocation-trend-footer">
        {data.length} portfolios compared · {data[0]?.portfolioName} → {data[data.length - 1]?.portfolioName}
      </p>
    </section>
  );
}
