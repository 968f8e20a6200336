// The application's pages, each loaded on demand or ahead of its display.
// Every page is imported by name, so a page that is missing or renamed stops
// the build instead of leaving the main area empty.

import type { IconName } from '../../shared/icons';
import { getStore } from '../../shared/store';
import { rehearseWhenIdle } from '../../shared/rehearsal';
import { preloadable, type Preloadable } from '../preloadable';
import { preloadInTurn } from './idlePreload';

export interface AppRoute {
  path: string;
  label: string;
  icon: IconName;
  /** Disabled in the sidebar while there is no portfolio. */
  needsPortfolio: boolean;
  /** The page's code, loaded on its first display or ahead of it. */
  page: Preloadable<object>;
  /** Made once, hidden, ahead of its first display (see rehearsePages). */
  rehearsed?: true;
}

const pages = {
  dashboard: preloadable(() => import('../../views/Dashboard/Dashboard').then((m) => m.Dashboard)),
  assets: preloadable(() => import('../../views/Assets/Assets').then((m) => m.Assets)),
  liabilities: preloadable(() => import('../../views/Liabilities/Liabilities').then((m) => m.Liabilities)),
  income: preloadable(() => import('../../views/Income/Income').then((m) => m.Income)),
  expenses: preloadable(() => import('../../views/Expenses/Expenses').then((m) => m.Expenses)),
  comparison: preloadable(() => import('../../views/Comparison/Comparison').then((m) => m.Comparison)),
  settings: preloadable(() => import('../../views/Settings/Settings').then((m) => m.Settings)),
  help: preloadable(() => import('../../views/Help/Help').then((m) => m.Help)),
};

export const APP_ROUTES: readonly AppRoute[] = [
  { path: '/', label: 'Dashboard', icon: 'dashboard', needsPortfolio: false, page: pages.dashboard },
  { path: '/assets', label: 'Assets', icon: 'assets', needsPortfolio: true, page: pages.assets, rehearsed: true },
  {
    path: '/liabilities',
    label: 'Liabilities',
    icon: 'liabilities',
    needsPortfolio: true,
    page: pages.liabilities,
    rehearsed: true,
  },
  { path: '/income', label: 'Income', icon: 'income', needsPortfolio: true, page: pages.income, rehearsed: true },
  {
    path: '/expenses',
    label: 'Expenses',
    icon: 'expenses',
    needsPortfolio: true,
    page: pages.expenses,
    rehearsed: true,
  },
  { path: '/comparison', label: 'Compare', icon: 'compare', needsPortfolio: true, page: pages.comparison },
  { path: '/settings', label: 'Settings', icon: 'settings', needsPortfolio: false, page: pages.settings },
  { path: '/help', label: 'Help', icon: 'help', needsPortfolio: false, page: pages.help },
];

/** Loads a page's code ahead of its first display (the dashboard while the PIN is typed). */
export function preloadPage(path: string): void {
  void APP_ROUTES.find((route) => route.path === path)?.page.preload();
}

let preloadingAll: Promise<void> | null = null;

/** Loads every page's code, in the sidebar's order, one at a time while the page is idle; once per page load. */
export function preloadAllPages(): Promise<void> {
  preloadingAll ??= preloadInTurn(APP_ROUTES.map((route) => () => route.page.preload()));
  return preloadingAll;
}

let rehearsing = false;

/**
 * Makes each page of items once, unseen, while the page is idle and a
 * portfolio is open, so that its first display finds its code and its styles
 * warm; once per page load, after its code is in.
 */
export function rehearsePages(): void {
  if (rehearsing) return;
  rehearsing = true;
  for (const route of APP_ROUTES) {
    if (!route.rehearsed) continue;
    const Page = route.page.Component;
    rehearseWhenIdle(() => (getStore().getState().currentPortfolio ? <Page /> : null));
  }
}
