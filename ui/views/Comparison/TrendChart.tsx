// One figure of three to fifteen portfolios as a line, P1 the oldest.
// Hovering the line shows every point's label at once.

import { useState } from 'react';
import { CartesianGrid, LabelList, Line, LineChart, XAxis, YAxis, type LabelProps, type XAxisProps } from 'recharts';

import type { PortfolioSnapshot } from '../../shared/comparison';
import type { CurrencyCode } from '../../shared/domain';
import { formatAxisMoney, formatDay, formatTooltipMoney } from './comparisonFormat';

export const TREND_MINIMUM = 3;
export const TOO_FEW_PORTFOLIOS = '⚠️ At least 3 portfolios required for trend analysis';

type NumericSnapshotField = {
  [K in keyof PortfolioSnapshot]-?: PortfolioSnapshot[K] extends number | undefined ? K : never;
}[keyof PortfolioSnapshot];

export interface TrendChartProps {
  data: readonly PortfolioSnapshot[];
  /** The currency of the snapshots' amounts. */
  currency?: CurrencyCode;
  metric?: NumericSnapshotField;
  title?: string;
  width?: number;
  height?: number;
}

export const pointName = (snapshot: PortfolioSnapshot, position: number): string =>
  snapshot.portfolioName || `Portfolio ${position}`;

/** The props of both trend charts' x axis: the positions 1 to `count`, labelled P1, P2, ... */
export function portfolioAxis(count: number): XAxisProps {
  return {
    dataKey: 'x',
    type: 'number',
    domain: [1, count],
    ticks: Array.from({ length: count }, (_, i) => i + 1),
    tickFormatter: (x: number) => `P${x}`,
    tick: { fontSize: 12 },
    label: { value: 'Portfolio', position: 'insideBottom', offset: -20, fontSize: 14 },
  };
}

interface TrendPoint {
  x: number;
  /** Null for a portfolio whose amounts had no rate into the chart's currency: a gap in the line. */
  y: number | null;
  snapshot: PortfolioSnapshot;
}

function PointLabel(points: readonly TrendPoint[], currency: CurrencyCode) {
  return function Label({ x, y, index }: LabelProps) {
    const point = index === undefined ? undefined : points[index];
    if (!point || point.y === null) return null;
    const left = Number(x) - 60;
    const top = Number(y) - 62;
    return (
      <g className="trend-point-tooltip">
        <rect x={left} y={top} width={120} height={52} rx={4} />
        <text x={left + 60} y={top + 15} textAnchor="middle">
          <tspan x={left + 60}>{pointName(point.snapshot, point.x)}</tspan>
          <tspan x={left + 60} dy={15}>
            {formatTooltipMoney(point.y, currency)}
          </tspan>
          <tspan x={left + 60} dy={15}>
            {formatDay(point.snapshot.date)}
          </tspan>
        </text>
      </g>
    );
  };
}

export function TrendChart({
  data,
  currency = 'USD',
  metric = 'netWorth',
  title = 'Net Worth Trend',
  width = 800,
  height = 400,
}: TrendChartProps) {
  const [hovered, setHovered] = useState(false);

  if (data.length < TREND_MINIMUM) {
    return (
      <section className="trend-chart">
        <h3>{title}</h3>
        <p className="trend-too-few tone-negative">{TOO_FEW_PORTFOLIOS}</p>
      </section>
    );
  }

  const points: TrendPoint[] = data.map((snapshot, i) => ({
    x: i + 1,
    y: snapshot.missingRate ? null : (snapshot[metric] ?? 0),
    snapshot,
  }));

  return (
    <section className="trend-chart">
      <h3>{title}</h3>
      <LineChart width={width} height={height} data={points} margin={{ top: 70, right: 70, bottom: 30, left: 40 }}>
        <CartesianGrid strokeDasharray="3 3" />
        <XAxis {...portfolioAxis(points.length)} />
        <YAxis
          tickFormatter={(value: number) => formatAxisMoney(value, currency)}
          tick={{ fontSize: 12 }}
          label={{ value: 'Value', angle: -90, position: 'insideLeft', offset: -25, fontSize: 14 }}
        />
        <Line
          type="monotone"
          dataKey="y"
          stroke="var(--color-status-info)"
          strokeWidth={3}
          animationDuration={500}
          onMouseEnter={() => setHovered(true)}
          onMouseLeave={() => setHovered(false)}
          onTouchStart={() => setHovered(true)}
          onTouchEnd={() => setHovered(false)}
        >
          {hovered && <LabelList dataKey="y" content={PointLabel(points, currency)} />}
        </Line>
      </LineChart>
      <ol className="trend-legend">
        {data.map((snapshot, i) => (
          <li key={snapshot.portfolioId}>
            <strong>P{i + 1}:</strong> {snapshot.portfolioName} ({formatDay(snapshot.date)})
          </li>
        ))}
      </ol>
    </section>
  );
}
