// The frame of the unlocked application: loads the portfolios and keeps one
// current, shows the sidebar and the page of the route, and turns the Help
// menu's "User Guide" and a dropped package file into navigation. Neither may
// start while a long operation runs: it would leave the page under the
// overlay or start a second operation beside the first.

import { Suspense, useCallback, useEffect, useLayoutEffect, useState } from 'react';
import { flushSync } from 'react-dom';
import { Route, Routes, useLocation, useNavigate, type Location } from 'react-router-dom';

import type { Portfolio } from '../../shared/domain';
import { PortfolioFormModal } from '../../shared/forms/PortfolioFormModal';
import { logger } from '../../shared/logger';
import { unlessOperationRunning } from '../../shared/notice/longOperation';
import { useToast } from '../../shared/notice/notices';
import { ToastContainer } from '../../shared/notice/Toasts';
import { getStore, usePortfolios } from '../../shared/store';
import type { SettingsLocationState } from '../../views/Settings/packages/useDroppedPackageFile';
import { useHostEvent } from '../useHostEvent';
import { APP_ROUTES, preloadAllPages, rehearsePages } from './appRoutes';
import { droppedPackagePath, type FileDropPayload } from './droppedPackage';
import { Sidebar } from './Sidebar';
import './layout.css';

export { preloadPage } from './appRoutes';

export const MENU_EVENT = 'menu-event';
export const FILE_DROP_EVENT = 'file-drop';

function PageLoading() {
  return <div className="main-loading">Loading...</div>;
}

const DASHBOARD: Partial<Location> = { pathname: '/' };

export function AppLayout() {
  const navigate = useNavigate();
  const { portfolios, currentPortfolio, isLoading, loadPortfolios, selectPortfolio } = usePortfolios();
  const [createOpen, setCreateOpen] = useState(false);
  const [switcherOpen, setSwitcherOpen] = useState(false);
  const toast = useToast();

  // Both actions record their own failures in the store; the catch only
  // keeps an unexpected one from going unobserved. The list is asked for
  // before the first frame is drawn, so that frame already says "Loading..."
  // and the reads overlap its drawing.
  useLayoutEffect(() => {
    loadPortfolios().catch((failure: unknown) => logger.error('[AppLayout] Failed to load portfolios:', failure));
  }, [loadPortfolios]);

  const firstId = portfolios[0]?.id;
  const hasCurrent = currentPortfolio !== null;
  useEffect(() => {
    if (firstId === undefined || hasCurrent) return;
    selectPortfolio(firstId).catch((failure: unknown) =>
      logger.error('[AppLayout] Failed to select a portfolio:', failure),
    );
  }, [firstId, hasCurrent, selectPortfolio]);

  // Once a portfolio is shown with its items, the other pages' code loads
  // while the page is idle, and then the pages of items are made once unseen,
  // so that no later click waits for either.
  const showsPortfolio = hasCurrent && !isLoading;
  useEffect(() => {
    if (showsPortfolio) void preloadAllPages().then(rehearsePages);
  }, [showsPortfolio]);

  useHostEvent<string>(
    MENU_EVENT,
    (choice) => {
      if (choice === 'user-guide') unlessOperationRunning(() => void navigate('/help'));
    },
    '[AppLayout]',
  );

  useHostEvent<FileDropPayload>(
    FILE_DROP_EVENT,
    (payload) => {
      const droppedFilePath = droppedPackagePath(payload);
      if (droppedFilePath === null) return;
      unlessOperationRunning(
        () => void navigate('/settings', { state: { droppedFilePath } satisfies SettingsLocationState }),
      );
    },
    '[AppLayout]',
  );

  // A switch shows the dashboard in the very render that installs the chosen
  // portfolio: the page the user left is not drawn again with the other
  // portfolio's items before it goes, and the new figures are drawn once.
  // The main area runs ahead of the router until the navigation lands.
  const location = useLocation();
  const [dashboardAhead, setDashboardAhead] = useState(false);
  useEffect(() => {
    if (dashboardAhead && location.pathname === '/') setDashboardAhead(false);
  }, [dashboardAhead, location.pathname]);

  const choosePortfolio = useCallback(
    async (portfolio: Portfolio) => {
      let shown = false;
      const showDashboard = () => {
        shown = true;
        setSwitcherOpen(false);
        void navigate('/');
      };
      // Called inside the store's update that installs the portfolio; the
      // views' own redraws for that update are pending, so flushing here draws
      // them together with the dashboard and the closed pop-up.
      const unsubscribe = getStore().subscribe((state, previous) => {
        if (state.currentPortfolio === previous.currentPortfolio || state.currentPortfolio?.id !== portfolio.id) return;
        unsubscribe();
        flushSync(() => {
          setDashboardAhead(true);
          showDashboard();
        });
      });
      try {
        await selectPortfolio(portfolio.id);
      } catch (failure) {
        logger.error('[AppLayout] Failed to switch portfolio:', failure);
      } finally {
        unsubscribe();
      }
      // A failed or overtaken selection still closes the pop-up and goes home, as before.
      if (!shown) showDashboard();
    },
    [navigate, selectPortfolio],
  );

  // The open portfolio stays open; the notice says so and offers the new one.
  const announceCreated = useCallback(
    (created: Portfolio) => {
      const open = getStore().getState().currentPortfolio;
      if (!open || open.id === created.id) return;
      toast.success(`Created "${created.name}". "${open.name}" is still open.`, {
        label: `Open ${created.name}`,
        run: () => void choosePortfolio(created),
        takesFocus: true,
      });
    },
    [toast, choosePortfolio],
  );

  return (
    <div className="app">
      <Sidebar
        portfolios={portfolios}
        currentPortfolio={currentPortfolio}
        switcherOpen={switcherOpen}
        onToggleSwitcher={() => setSwitcherOpen((open) => !open)}
        onChoosePortfolio={(portfolio) => void choosePortfolio(portfolio)}
        onCreatePortfolio={() => {
          setSwitcherOpen(false);
          setCreateOpen(true);
        }}
      />
      <main className="main-content">
        <Suspense fallback={<PageLoading />}>
          <Routes location={dashboardAhead ? DASHBOARD : location}>
            {APP_ROUTES.map((route) => {
              const Page = route.page.Component;
              const path = route.path === '/' ? '/' : `${route.path}/*`;
              return <Route key={route.path} path={path} element={<Page />} />;
            })}
            <Route path="*" element={null} />
          </Routes>
        </Suspense>
      </main>
      <PortfolioFormModal isOpen={createOpen} onClose={() => setCreateOpen(false)} onCreated={announceCreated} />
      <ToastContainer />
    </div>
  );
}
