// The charitable expenses as a share of income, with the way to add one.

import type { CharitablePercentageResult } from '../../shared/analytics';

const UNCONVERTED_TIP =
  'Some charitable expenses could not be converted to your base currency — exchange rates may be unavailable';

export interface PhilanthropyCardProps {
  share: CharitablePercentageResult;
  /** The annual total in the base currency, formatted. */
  totalText: string;
  /** The empty page shows the share alone, without the annual line or a mark. */
  showDetails: boolean;
  onAddCharitable: () => void;
}

export function PhilanthropyCard({ share, totalText, showDetails, onAddCharitable }: PhilanthropyCardProps) {
  const incomplete = showDetails && !share.complete;
  return (
    <div className="card philanthropy-card">
      <div className="philanthropy-main">
        <div className="philanthropy-title">Philanthropy</div>
        <div className="philanthropy-subtitle">Calculated from your Charitable expenses</div>
        {showDetails && share.total > 0 && (
          <div className="philanthropy-annual">
            {totalText} annually
            {incomplete && (
              <span className="philanthropy-mark" title={UNCONVERTED_TIP}>
                *
              </span>
            )}
          </div>
        )}
        {incomplete && share.total === 0 && (
          <div className="philanthropy-unconverted">* Some currencies could not be converted</div>
        )}
        <button type="button" className="btn btn-secondary philanthropy-add" onClick={onAddCharitable}>
          + Add Charitable Expense
        </button>
      </div>
      <div className="philanthropy-share">
        <span className="philanthropy-percent">
          {share.percentage.toFixed(2)}
          {incomplete ? '*' : ''}
        </span>
        <span className="philanthropy-percent-sign">%</span>
      </div>
    </div>
  );
}
