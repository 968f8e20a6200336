// The side-by-side figures: three change cards, the two allocation donuts with
// a shared legend, and the use-asset and philanthropy shares when either has one.

import { Cell, Pie, PieChart, type PieLabelRenderProps } from 'recharts';

import { missingRateText, type MissingRate, type PortfolioComparison } from '../../shared/comparison';
import { getChartColor } from '../../shared/theme';
import { getAssetCategoryLabel, type CurrencyCode } from '../../shared/domain';
import { formatWholeMoney, NOT_APPLICABLE } from '../../shared/format';
import { formatPercentChange, formatPointChange, formatShare } from './comparisonFormat';

export interface ComparisonChartsProps {
  comparison: PortfolioComparison;
  /** The currency of the changes: the first picked portfolio's. */
  currency: CurrencyCode;
  portfolioAName: string;
  portfolioBName: string;
  portfolioAAllocation: Record<string, number>;
  portfolioBAllocation: Record<string, number>;
  /** The use assets in percent of each net worth (null where it is 0 or below); absent when neither holds any. */
  useAssetsPercents?: SharePair;
  philanthropyPercentA?: number;
  philanthropyPercentB?: number;
}

const DONUT_SIZE = 400;
const INNER_RADIUS = 100;
const OUTER_RADIUS = 145;
const LABEL_RADIUS = 160;
const RADIAN = Math.PI / 180;

const toneClass = (good: boolean) => (good ? 'tone-positive' : 'tone-negative');

interface MetricCardProps {
  title: string;
  delta: number;
  percent: number;
  higherIsGood: boolean;
  currency: CurrencyCode;
  /** Why the card has no figure: the two amounts are in currencies with no rate between them. */
  missingRate?: MissingRate;
}

function MetricCard({ title, delta, percent, higherIsGood, currency, missingRate }: MetricCardProps) {
  if (missingRate) {
    return (
      <div className="comparison-card">
        <div className="comparison-card-title">{title}</div>
        <div className="comparison-card-missing">{missingRateText(missingRate)}</div>
      </div>
    );
  }
  // A rise in liabilities, and no change, reads as the unfavourable direction.
  const good = higherIsGood ? percent >= 0 : percent < 0;
  return (
    <div className="comparison-card">
      <div className="comparison-card-title">{title}</div>
      <div className={`comparison-card-value ${toneClass(good)}`}>{formatWholeMoney(delta, currency)}</div>
      <div className={`comparison-card-change ${toneClass(good)}`}>{formatPercentChange(percent)}</div>
    </div>
  );
}

function shownSlices(allocation: Record<string, number>) {
  return Object.entries(allocation)
    .filter(([, share]) => share > 0)
    .map(([category, share]) => ({ category, share }));
}

function renderSliceLabel({ cx, cy, midAngle, value }: PieLabelRenderProps) {
  const x = Number(cx) + LABEL_RADIUS * Math.cos(-Number(midAngle) * RADIAN);
  const y = Number(cy) + LABEL_RADIUS * Math.sin(-Number(midAngle) * RADIAN);
  return (
    <text x={x} y={y} className="donut-label" textAnchor="middle" dominantBaseline="central">
      {`${Number(value).toFixed(1)}%`}
    </text>
  );
}

function AllocationDonut({ title, allocation }: { title: string; allocation: Record<string, number> }) {
  const slices = shownSlices(allocation);
  return (
    <div className="comparison-donut">
      <h3>{title}</h3>
      {slices.length === 0 ? (
        <div className="comparison-donut-empty">No allocation data</div>
      ) : (
        <PieChart width={DONUT_SIZE} height={DONUT_SIZE} className="comparison-donut-chart">
          <Pie
            data={slices}
            dataKey="share"
            nameKey="category"
            innerRadius={INNER_RADIUS}
            outerRadius={OUTER_RADIUS}
            paddingAngle={2}
            label={renderSliceLabel}
            labelLine={false}
            animationDuration={500}
            isAnimationActive
          >
            {slices.map(({ category }) => (
              <Cell key={category} fill={getChartColor(category)} data-category={category} />
            ))}
          </Pie>
        </PieChart>
      )}
    </div>
  );
}

export interface SharePair {
  a: number | null;
  b: number | null;
}

function ShareCard({ title, shares: { a, b } }: { title: string; shares: SharePair }) {
  const change = a === null || b === null ? null : b - a;
  return (
    <div className="comparison-card">
      <div className="comparison-card-title">{title}</div>
      <div className="comparison-card-value">
        {formatShare(a)} → {formatShare(b)}
      </div>
      <div className={change === null ? 'comparison-card-change' : `comparison-card-change ${toneClass(change >= 0)}`}>
        {change === null ? NOT_APPLICABLE : formatPointChange(change)}
      </div>
    </div>
  );
}

export function ComparisonCharts({
  comparison,
  currency,
  portfolioAName,
  portfolioBName,
  portfolioAAllocation,
  portfolioBAllocation,
  useAssetsPercents,
  philanthropyPercentA,
  philanthropyPercentB,
}: ComparisonChartsProps) {
  const legend = [
    ...new Set([...shownSlices(portfolioAAllocation), ...shownSlices(portfolioBAllocation)].map((s) => s.category)),
  ];
  const showPhilanthropy = philanthropyPercentA !== undefined || philanthropyPercentB !== undefined;

  return (
    <div className="comparison-charts">
      <div className="comparison-cards">
        <MetricCard
          title="Net Worth Change"
          delta={comparison.netWorthDelta}
          percent={comparison.netWorthPercentChange}
          higherIsGood
          currency={currency}
          missingRate={comparison.missingRate}
        />
        <MetricCard
          title="Total Assets Change"
          delta={comparison.totalAssetsDelta}
          percent={comparison.totalAssetsPercentChange}
          higherIsGood
          currency={currency}
          missingRate={comparison.missingRate}
        />
        <MetricCard
          title="Total Liabilities Change"
          delta={comparison.totalLiabilitiesDelta}
          percent={comparison.totalLiabilitiesPercentChange}
          higherIsGood={false}
          currency={currency}
          missingRate={comparison.missingRate}
        />
      </div>

      <div className="comparison-donuts">
        <AllocationDonut title={portfolioAName} allocation={portfolioAAllocation} />
        <div className="comparison-vs" aria-hidden="true">
          VS
        </div>
        <AllocationDonut title={portfolioBName} allocation={portfolioBAllocation} />
      </div>

      <ul className="comparison-legend" aria-label="Categories">
        {legend.map((category) => (
          <li key={category}>
            <span className="comparison-legend-swatch" style={{ background: getChartColor(category) }} />
            {getAssetCategoryLabel(category)}
          </li>
        ))}
      </ul>

      {(useAssetsPercents || showPhilanthropy) && (
        <div className="comparison-cards">
          {useAssetsPercents && <ShareCard title="Use Assets (% of net worth)" shares={useAssetsPercents} />}
          {showPhilanthropy && (
            <ShareCard
              title="Philanthropy (% of earnings)"
              shares={{ a: philanthropyPercentA ?? 0, b: philanthropyPercentB ?? 0 }}
            />
          )}
        </div>
      )}
    </div>
  );
}
