// The fixed sidebar: product name, current portfolio, navigation, update
// indicator and the portfolio switcher.

import { NavLink } from 'react-router-dom';

import { UpdateIndicator } from '../../services/update/UpdateIndicator';
import type { Portfolio } from '../../shared/domain';
import { Icon } from '../../shared/icons';
import { APP_ROUTES } from './appRoutes';
import { formatPortfolioDate } from './portfolioLabels';
import { PortfolioSwitcher } from './PortfolioSwitcher';

export interface SidebarProps {
  portfolios: Portfolio[];
  currentPortfolio: Portfolio | null;
  switcherOpen: boolean;
  onToggleSwitcher: () => void;
  onChoosePortfolio: (portfolio: Portfolio) => void;
  onCreatePortfolio: () => void;
}

export function Sidebar({
  portfolios,
  currentPortfolio,
  switcherOpen,
  onToggleSwitcher,
  onChoosePortfolio,
  onCreatePortfolio,
}: SidebarProps) {
  const hasPortfolios = portfolios.length > 0;
  const portfolioLine = currentPortfolio
    ? `${currentPortfolio.name} - ${formatPortfolioDate(currentPortfolio.createdAt)}`
    : 'No Portfolio';
  return (
    <aside className="sidebar">
      <div className="sidebar-header">
        <h1 className="app-title">Ridgeward</h1>
        <p className="ridgeward-name" title={portfolioLine}>
          {portfolioLine}
        </p>
      </div>
      <nav className="nav-list">
        {APP_ROUTES.map((route) => {
          const disabled = route.needsPortfolio && !hasPortfolios;
          return (
            <NavLink
              key={route.path}
              to={route.path}
              end={route.path === '/'}
              aria-disabled={disabled || undefined}
              className={({ isActive }) =>
                ['nav-link', isActive && 'active', disabled && 'disabled'].filter(Boolean).join(' ')
              }
              onClick={(event) => {
                if (disabled) event.preventDefault();
              }}
            >
              <span className="nav-icon">
                <Icon name={route.icon} size={18} />
              </span>
              {route.label}
            </NavLink>
          );
        })}
      </nav>
      <div className="sidebar-footer">
        <UpdateIndicator />
        <PortfolioSwitcher
          portfolios={portfolios}
          currentId={currentPortfolio?.id ?? null}
          open={switcherOpen}
          onToggle={onToggleSwitcher}
          onChoose={onChoosePortfolio}
          onCreate={onCreatePortfolio}
        />
      </div>
    </aside>
  );
}
