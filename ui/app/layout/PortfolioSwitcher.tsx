// The sidebar's "Switch Portfolio" button and its pop-up list.

import { useRef, type ReactNode } from 'react';

import { useFocusLayer } from '../../shared/dialog';
import type { Portfolio } from '../../shared/domain';
import { formatExpiryLabel, formatPortfolioDate, isUrgentExpiry } from './portfolioLabels';

export interface PortfolioSwitcherProps {
  portfolios: Portfolio[];
  currentId: string | null;
  open: boolean;
  onToggle: () => void;
  onChoose: (portfolio: Portfolio) => void;
  onCreate: () => void;
}

/** The open list holds the keyboard as a dialog does; Escape closes it and gives the focus back to the button. */
function SwitcherPopup({ onClose, children }: { onClose: () => void; children: ReactNode }) {
  const popup = useRef<HTMLDivElement>(null);
  useFocusLayer(popup, { onCancel: onClose });
  return (
    <div ref={popup} className="switcher-popup" role="menu" aria-label="Portfolios" tabIndex={-1}>
      {children}
    </div>
  );
}

export function PortfolioSwitcher({
  portfolios,
  currentId,
  open,
  onToggle,
  onChoose,
  onCreate,
}: PortfolioSwitcherProps) {
  return (
    <div className="switcher">
      {open && (
        <SwitcherPopup onClose={onToggle}>
          {portfolios.map((portfolio) => {
            const expiry = portfolio.isImported ? formatExpiryLabel(portfolio.expiresAt) : null;
            const current = portfolio.id === currentId;
            return (
              <button
                key={portfolio.id}
                type="button"
                role="menuitem"
                className={current ? 'switcher-item switcher-item-current' : 'switcher-item'}
                onClick={() => onChoose(portfolio)}
              >
                <span className="switcher-item-name">
                  <span className="switcher-item-label" title={portfolio.name}>
                    {portfolio.name}
                  </span>
                  {portfolio.isImported && <span className="switcher-badge">IMPORTED</span>}
                </span>
                <span className="switcher-item-date">{formatPortfolioDate(portfolio.createdAt)}</span>
                {expiry && (
                  <span
                    className={
                      isUrgentExpiry(expiry)
                        ? 'switcher-item-expiry switcher-item-expiry-urgent'
                        : 'switcher-item-expiry'
                    }
                  >
                    {expiry}
                  </span>
                )}
              </button>
            );
          })}
          <button type="button" role="menuitem" className="switcher-create" onClick={onCreate}>
            + Create New Portfolio
          </button>
        </SwitcherPopup>
      )}
      <button type="button" className="switch-ridgeward-btn" aria-expanded={open} onClick={onToggle}>
        Switch Portfolio
      </button>
    </div>
  );
}
