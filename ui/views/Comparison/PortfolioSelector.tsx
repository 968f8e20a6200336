// The list of portfolios to compare, in the store's order. Picks are kept in
// the order they were made: the first pick is the reference of a comparison.

import type { Portfolio } from '../../shared/domain';
import { formatDay } from './comparisonFormat';

export interface PortfolioSelectorProps {
  portfolios: readonly Portfolio[];
  selectedIds: readonly string[];
  onSelectionChange: (ids: string[]) => void;
  maxSelection?: number;
  minSelection?: number;
}

export function PortfolioSelector({
  portfolios,
  selectedIds,
  onSelectionChange,
  maxSelection = 15,
  minSelection = 2,
}: PortfolioSelectorProps) {
  const atMaximum = selectedIds.length >= maxSelection;

  const toggle = (id: string) => {
    if (selectedIds.includes(id)) onSelectionChange(selectedIds.filter((selected) => selected !== id));
    else if (!atMaximum) onSelectionChange([...selectedIds, id]);
  };

  return (
    <div className="portfolio-selector">
      <div className="portfolio-selector-header">
        <h2>Select Portfolios to Compare</h2>
        <span className="portfolio-selector-count">
          Selected: {selectedIds.length} / {maxSelection}
          {selectedIds.length >= minSelection ? ' ✓' : ''}
        </span>
      </div>
      {portfolios.length < minSelection && (
        <div className="portfolio-selector-notice portfolio-selector-warning" role="status">
          Create at least {minSelection} portfolios to compare
        </div>
      )}
      {atMaximum && (
        <div className="portfolio-selector-notice portfolio-selector-info" role="status">
          Maximum {maxSelection} portfolios can be compared
        </div>
      )}
      <div className="portfolio-selector-list">
        {portfolios.map((portfolio) => {
          const selected = selectedIds.includes(portfolio.id);
          return (
            <button
              key={portfolio.id}
              type="button"
              className={`portfolio-option${selected ? ' selected' : ''}`}
              aria-pressed={selected}
              disabled={!selected && atMaximum}
              onClick={() => toggle(portfolio.id)}
            >
              <span className="portfolio-option-text">
                <span className="portfolio-option-name">{portfolio.name}</span>
                <span className="portfolio-option-date">As of {formatDay(portfolio.asOfDate)}</span>
              </span>
              {portfolio.isLocked && <span className="portfolio-option-locked">🔒 Locked</span>}
              {selected && (
                <span className="portfolio-option-check" aria-hidden="true">
                  ✓
                </span>
              )}
            </button>
          );
        })}
      </div>
    </div>
  );
}
