// The application's pages, each loaded on demand or ahead of its display. A
// page whose module is not part of this build leaves the main area empty, as
// an unknown path does.

import type { ComponentType } from 'react';

import type { IconName } from '../../shared/icons';
import { preloadable, type Preloadable } from '../preloadable';

export interface AppRoute {
  path: string;
  label: string;
  icon: IconName;
  /** Disabled in the sidebar while there is no portfolio. */
  needsPortfolio: boolean;
  /** The folder of ui/views/ that holds the page. */
  view: string;
}

export const APP_ROUTES: readonly AppRoute[] = [
  { path: '/', label: 'Dashboard', icon: 'dashboard', needsPortfolio: false, view: 'Dashboard' },
  { path: '/assets', label: 'Assets', icon: 'assets', needsPortfolio: true, view: 'Assets' },
  { path: '/liabilities', label: 'Liabilities', icon: 'liabilities', needsPortfolio: true, view: 'Liabilities' },
  { path: '/income', label: 'Income', icon: 'income', needsPortfolio: true, view: 'Income' },
  { path: '/expenses', label: 'Expenses', icon: 'expenses', needsPortfolio: true, view: 'Expenses' },
  { path: '/comparison', label: 'Compare', icon: 'compare', needsPortfolio: true, view: 'Comparison' },
  { path: '/settings', label: 'Settings', icon: 'settings', needsPortfolio: false, view: 'Settings' },
  { path: '/help', label: 'Help', icon: 'help', needsPortfolio: false, view: 'Help' },
];

type PageModule = Record<string, unknown>;

// Each page lives in ui/views/<View>/<View>.tsx (or index.tsx) and exports
// the component under the view's name or as its default.
const pageModules = import.meta.glob<PageModule>([
  '../../views/Dashboard/Dashboard.tsx',
  '../../views/Dashboard/index.tsx',
  '../../views/Assets/Assets.tsx',
  '../../views/Assets/index.tsx',
  '../../views/Liabilities/Liabilities.tsx',
  '../../views/Liabilities/index.tsx',
  '../../views/Income/Income.tsx',
  '../../views/Income/index.tsx',
  '../../views/Expenses/Expenses.tsx',
  '../../views/Expenses/index.tsx',
  '../../views/Comparison/Comparison.tsx',
  '../../views/Comparison/index.tsx',
  '../../views/Settings/Settings.tsx',
  '../../views/Settings/index.tsx',
  '../../views/Help/Help.tsx',
  '../../views/Help/index.tsx',
]);

function EmptyPage() {
  return null;
}

function pageComponent(module: PageModule, view: string): ComponentType {
  const candidate = module[view] ?? module.default;
  const isComponent =
    typeof candidate === 'function' || (typeof candidate === 'object' && candidate !== null && '$$typeof' in candidate);
  return isComponent ? (candidate as ComponentType) : EmptyPage;
}

export function pageLoader(view: string): Preloadable<object> | null {
  const load = pageModules[`../../views/${view}/${view}.tsx`] ?? pageModules[`../../views/${view}/index.tsx`];
  if (!load) return null;
  return preloadable(async () => pageComponent(await load(), view));
}

/** Made once: a page's component must keep its identity across renders. */
export const APP_PAGES: ReadonlyMap<string, Preloadable<object> | null> = new Map(
  APP_ROUTES.map((route) => [route.path, pageLoader(route.view)]),
);

/** Loads a page's code ahead of its first display (the dashboard while the PIN is typed). */
export function preloadPage(path: string): void {
  APP_PAGES.get(path)?.preload();
}
