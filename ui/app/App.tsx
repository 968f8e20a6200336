// Root view: runs the start-up sequence once, then lets the lock state decide
// what the user may reach (set-up, unlock, or the application), and keeps the
// update check running on every focus gain of the window.

import { Suspense, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';

import { onKeyMaterialChanged } from '../services/database';
import { authService } from '../services/lock';
import { diagLog } from '../shared/diagnostics';
import { PinEntryScreen } from '../views/Lock/PinEntryScreen';
import { PinSetupScreen } from '../views/Lock/PinSetupScreen';
import { askToUnlockAgain } from '../views/Lock/unlockNotice';
import { preloadable } from './preloadable';
import { nextRoutingStep } from './startup/routing';
import { InitErrorScreen, SplashScreen } from './startup/StartupScreens';
import { startupOnce, type AuthStatus } from './startup/startupSequence';
import { useHostEvent } from './useHostEvent';

const WINDOW_FOCUS_EVENT = 'window-focus';

// The first script holds only what the lock screens need; the application's
// frame and the dashboard, where a successful unlock lands, arrive while the
// user types the PIN.
const loadAppLayout = () => import('./layout/AppLayout');
const appLayout = preloadable(async () => (await loadAppLayout()).AppLayout);

// The version check (with its reply schema) loads once the page is ready; a
// check that cannot load is tried again at the next focus gain, as one that fails.
const runUpdateCheck = () =>
  import('../services/update/runUpdateCheck').then(
    (module) => module.runUpdateCheck(),
    () => undefined,
  );

export function App() {
  const [isReady, setIsReady] = useState(false);
  const [initError, setInitError] = useState<{ message: string; databaseFailed: boolean } | null>(null);
  const [authStatus, setAuthStatus] = useState<AuthStatus>('loading');
  const location = useLocation();
  const navigate = useNavigate();

  diagLog(`[App] Component mounted, authStatus=${authStatus}`);

  // Started as the splash is committed, before its first frame is drawn: the
  // host opens the database while the page lays out and paints the splash.
  useLayoutEffect(() => {
    void startupOnce().then((outcome) => {
      if (outcome.ok) {
        setAuthStatus(outcome.authStatus);
        setIsReady(true);
      } else {
        setInitError({ message: outcome.message, databaseFailed: outcome.databaseFailed });
      }
    });
  }, []);

  // A write refused because another copy changed the data's PIN: this page's
  // key no longer fits, so the page starts again at the unlock screen.
  useEffect(() => onKeyMaterialChanged(askToUnlockAgain), []);

  useEffect(() => {
    if (!isReady) return;
    const step = nextRoutingStep(location.pathname, authStatus, authService.isAuthenticated());
    if (step.kind === 'authenticate') setAuthStatus('authenticated');
    else if (step.kind === 'navigate') void navigate(step.to, { replace: true });
  }, [isReady, authStatus, location.pathname, navigate]);

  // Once when ready, also where effects run twice; then on every focus gain.
  const checkedWhenReady = useRef(false);
  useEffect(() => {
    if (!isReady || checkedWhenReady.current) return;
    checkedWhenReady.current = true;
    void runUpdateCheck();
  }, [isReady]);

  // Start-up is timed to this line: the frame after the first screen past
  // the splash (a lock screen, the application or the error screen) was drawn.
  const reportedPaint = useRef(false);
  useEffect(() => {
    if (reportedPaint.current || (!isReady && initError === null)) return;
    reportedPaint.current = true;
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        diagLog('[App] First screen painted');
        // A failed load shows when the frame is drawn, through the error boundary.
        void appLayout.preload();
        loadAppLayout()
          .then((layout) => layout.preloadPage('/'))
          .catch(() => undefined);
      }),
    );
  }, [isReady, initError]);

  useHostEvent<boolean>(
    WINDOW_FOCUS_EVENT,
    (focused) => {
      if (focused === true) void runUpdateCheck();
    },
    '[App]',
    isReady,
  );

  if (initError !== null)
    return <InitErrorScreen message={initError.message} databaseFailed={initError.databaseFailed} />;
  if (!isReady) return <SplashScreen />;
  if (authStatus === 'needs-setup') return <PinSetupScreen />;
  if (authStatus === 'needs-migration' || authStatus === 'needs-unlock') return <PinEntryScreen />;
  return (
    <Suspense fallback={<SplashScreen />}>
      <appLayout.Component />
    </Suspense>
  );
}
