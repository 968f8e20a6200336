// Which screen the lock state allows at a path, and where to go otherwise.

import type { AuthStatus } from './startupSequence';

const LOCK_ROUTES = ['/setup', '/unlock'] as const;

function isLockRoute(path: string): boolean {
  return (LOCK_ROUTES as readonly string[]).includes(path);
}

export type RoutingStep = { kind: 'authenticate' } | { kind: 'navigate'; to: string } | { kind: 'stay' };

/**
 * One evaluation of the routing rules. `unlocked` is the lock service's
 * in-memory flag: a lock screen that succeeded navigates to "/", and that is
 * how the application is entered.
 */
export function nextRoutingStep(path: string, authStatus: AuthStatus, unlocked: boolean): RoutingStep {
  if (!isLockRoute(path) && authStatus !== 'authenticated' && unlocked) return { kind: 'authenticate' };
  if (authStatus === 'needs-setup') return path === '/setup' ? { kind: 'stay' } : { kind: 'navigate', to: '/setup' };
  if (authStatus === 'needs-migration' || authStatus === 'needs-unlock') {
    return path === '/unlock' ? { kind: 'stay' } : { kind: 'navigate', to: '/unlock' };
  }
  if (authStatus === 'authenticated' && isLockRoute(path)) return { kind: 'navigate', to: '/' };
  return { kind: 'stay' };
}
