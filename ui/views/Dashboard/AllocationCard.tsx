// "Asset Allocation": the pie with its legend, the warning for assets that
// could not be converted, the share of use assets and the philanthropy share.

import type { Allocation } from './allocation';
import { pieSlices } from './allocation';
import { formatMoney, formatPercent } from './dashboardFormat';

export interface UseAssetShare {
  /** The use assets' value in the base currency. */
  value: number;
  /** Percent of net worth; null when net worth is 0 or below. */
  percentage: number | null;
}

export interface AllocationCardProps {
  allocation: Allocation;
  useAssets: UseAssetShare;
  philanthropyPercent: number | undefined;
  currency: string;
}

function AllocationPie({ allocation }: { allocation: Allocation }) {
  return (
    <svg
      className="allocation-pie"
      width={250}
      height={250}
      viewBox="-1 -1 2 2"
      role="img"
      aria-label="Asset allocation"
    >
      <g transform="rotate(-90)">
        {pieSlices(allocation.entries).map(({ entry, path }) =>
          path === undefined ? (
            <circle
              key={entry.category}
              data-category={entry.category}
              cx={0}
              cy={0}
              r={1}
              fill={entry.color}
              stroke="var(--color-background-card)"
              strokeWidth={0.02}
            />
          ) : (
            <path
              key={entry.category}
              data-category={entry.category}
              d={path}
              fill={entry.color}
              stroke="var(--color-background-card)"
              strokeWidth={0.02}
            />
          ),
        )}
      </g>
    </svg>
  );
}

function AllocationLegend({ allocation, currency }: { allocation: Allocation; currency: string }) {
  return (
    <ul className="allocation-legend">
      {allocation.entries.map((entry) => (
        <li key={entry.category} className="allocation-legend-line" data-category={entry.category}>
          <span className="allocation-legend-name">
            <span className="allocation-legend-swatch" style={{ background: entry.color }} />
            <span className="allocation-legend-label">{entry.label}</span>
          </span>
          <span className="allocation-legend-figures">
            <span className="allocation-legend-percentage">{formatPercent(entry.percentage)}</span>
            <span className="allocation-legend-value">{formatMoney(entry.value, currency)}</span>
          </span>
        </li>
      ))}
    </ul>
  );
}

export function AllocationCard({ allocation, useAssets, philanthropyPercent, currency }: AllocationCardProps) {
  const { leftOut } = allocation;
  return (
    <div className="card">
      <h2 className="card-title">Asset Allocation</h2>
      {allocation.entries.length > 0 ? (
        <div className="allocation-chart">
          <AllocationPie allocation={allocation} />
          <AllocationLegend allocation={allocation} currency={currency} />
        </div>
      ) : (
        <div className="allocation-empty">Add assets to see allocation breakdown</div>
      )}
      {leftOut > 0 && (
        <p className="allocation-warning">
          {`⚠ ${leftOut} ${leftOut > 1 ? 'assets' : 'asset'} not included in allocation (exchange rates unavailable)`}
        </p>
      )}
      {useAssets.value > 0 && (
        <div className="allocation-extra-line use-assets-line">
          <span className="allocation-extra-label">Use Assets</span>
          <span className="allocation-extra-figures">
            <span className="allocation-extra-share">{`${formatPercent(useAssets.percentage)} of net worth`}</span>
            <span className="allocation-extra-value">{formatMoney(useAssets.value, currency)}</span>
          </span>
        </div>
      )}
      {philanthropyPercent !== undefined && (
        <div className="allocation-extra-line philanthropy-line">
          <span className="allocation-extra-label">Philanthropy</span>
          <span className="allocation-extra-share">{`${formatPercent(philanthropyPercent)} of earnings`}</span>
        </div>
      )}
    </div>
  );
}
