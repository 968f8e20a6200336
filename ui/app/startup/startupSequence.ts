// The start-up sequence: open the database, hand the storage interfaces to
// their users, load the tax settings, clean up expired imports and read the
// lock state. It runs once per page load, however often the root view's
// effects run, and answers an outcome instead of rejecting.

import { getEncryptionState } from '../../services/crypto';
import { appSettingsService, databaseService, exchangeRateCache } from '../../services/database';
import { authService } from '../../services/lock';
import { diagLog } from '../../shared/diagnostics';
import { logger } from '../../shared/logger';
import { initializeExchangeRateStorage } from '../../shared/rates';
import {
  getStore,
  initializeStore,
  initializeTaxSettingsStorage,
  loadTaxSettingsFromStorage,
} from '../../shared/store';

export type AuthStatus = 'loading' | 'needs-setup' | 'needs-migration' | 'needs-unlock' | 'authenticated';

/** The sequence's end: the lock state, or the failure's text and whether opening the database file failed. */
export type StartupOutcome =
  { ok: true; authStatus: AuthStatus } | { ok: false; message: string; databaseFailed: boolean };

export async function checkAuthState(): Promise<AuthStatus> {
  diagLog('[App] checkAuthState starting...');
  diagLog('[App] Initializing auth service...');
  await authService.initialize();
  const state = await authService.getState();
  diagLog(`[App] Auth state: isPinSetup=${state.isPinSetup}, isAuthenticated=${state.isAuthenticated}`);
  if (state.isPinSetup) {
    diagLog('[App] Checking encryption state for migration...');
    const encryption = await getEncryptionState();
    diagLog(
      `[App] Encryption state: isEncrypted=${encryption.isEncrypted}, migrationCompleted=${encryption.migrationCompleted}`,
    );
    if (!encryption.isEncrypted && !encryption.migrationCompleted) return 'needs-migration';
  }
  if (!state.isPinSetup) {
    diagLog('[App] Setting authStatus to needs-setup');
    return 'needs-setup';
  }
  if (state.isAuthenticated) {
    diagLog('[App] Setting authStatus to authenticated');
    return 'authenticated';
  }
  diagLog('[App] Setting authStatus to needs-unlock');
  return 'needs-unlock';
}

/** The failure's text: its message for an error object, else the value as text (the SQL bridge rejects with plain text). */
export function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** Opens the database file and brings its schema up to date. */
async function openDatabase(): Promise<void> {
  diagLog('[App] Initializing database...');
  await databaseService.initialize();
  diagLog('[App] Database initialized successfully');
}

async function initializeSteps(): Promise<AuthStatus> {
  diagLog('[App] Initializing store...');
  initializeStore(databaseService, { readAhead: true });
  await initializeExchangeRateStorage(exchangeRateCache);
  initializeTaxSettingsStorage(appSettingsService);
  try {
    await loadTaxSettingsFromStorage();
  } catch (failure) {
    // The built-in rates apply until the overrides can be read.
    logger.error('[App] Failed to load tax settings:', failure);
  }
  diagLog('[App] Store initialized successfully');

  diagLog('[App] Cleaning up expired portfolios...');
  let removed = 0;
  try {
    removed = await getStore().getState().cleanupExpiredPortfolios();
  } catch (failure) {
    logger.error('[App] Failed to clean up expired portfolios:', failure);
  }
  diagLog(removed > 0 ? `[App] Cleaned up ${removed} expired portfolio(s)` : '[App] No expired portfolios to clean up');

  const authStatus = await checkAuthState();
  diagLog('[App] Initialization complete, setting isReady=true');
  return authStatus;
}

function failed(failure: unknown, databaseFailed: boolean): StartupOutcome {
  const message = failureText(failure);
  diagLog(`[App] FATAL: initialize() failed: ${message}`);
  diagLog(`[App] Stack: ${failure instanceof Error ? (failure.stack ?? '') : ''}`);
  logger.error('[App] Initialization error:', failure);
  return { ok: false, message, databaseFailed };
}

export async function runStartupSequence(): Promise<StartupOutcome> {
  diagLog('[App] initialize() starting...');
  try {
    await openDatabase();
  } catch (failure) {
    return failed(failure, true);
  }
  try {
    return { ok: true, authStatus: await initializeSteps() };
  } catch (failure) {
    return failed(failure, false);
  }
}

let startup: Promise<StartupOutcome> | null = null;

/** The page load's one run of the sequence; later callers share its outcome. */
export function startupOnce(): Promise<StartupOutcome> {
  startup ??= runStartupSequence();
  return startup;
}
