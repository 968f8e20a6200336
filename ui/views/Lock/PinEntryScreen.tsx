// Every later start: the PIN unlocks the program, with the lock-out
// countdown after too many wrong PINs, the full reset for a forgotten PIN,
// and the reset notice when the stored data is too old for this version.

import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';

import {
  authService,
  getPinLength,
  isDatabaseCompatible,
  MAX_FAILED_ATTEMPTS,
  PIN_MIN_LENGTH,
  resetAppData,
  type AuthState,
} from '../../services/lock';
import { useUpdateNotification } from '../../services/update/updateStore';
import { diagLog } from '../../shared/diagnostics';
import { countOf } from '../../shared/format';
import { openStartPortfolio } from '../../shared/store';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import { useFocusOnWindowFocus, useInitialFocus } from './focusKeeping';
import { PinInput } from './PinInput';
import { reloadPage } from './reloadPage';
import { clearUnlockNotice, pendingUnlockNotice } from './unlockNotice';
import './Lock.css';

// The banner and its dialog load only once a newer version has been found, out of the first script.
const UpdateBanner = lazy(() =>
  import('../../services/update/UpdateBanner').then((module) => ({ default: module.UpdateBanner })),
);

const DEFAULT_PIN_LENGTH = 6;

export function PinEntryScreen() {
  const navigate = useNavigate();
  const fieldRef = useRef<HTMLInputElement>(null);
  const verifying = useRef(false);
  const started = useRef(false);
  const [pin, setPin] = useState('');
  // Another copy changed the data before this load: the reason shows until the first entry.
  const [error, setError] = useState<string | null>(pendingUnlockNotice);
  const [isVerifying, setIsVerifying] = useState(false);
  const [authState, setAuthState] = useState<AuthState | null>(null);
  const [lockoutSeconds, setLockoutSeconds] = useState(0);
  const [showDbReset, setShowDbReset] = useState(false);
  const [showForgot, setShowForgot] = useState(false);
  const [isResetting, setIsResetting] = useState(false);
  const [pinLength, setPinLength] = useState(DEFAULT_PIN_LENGTH);
  const [showPin, setShowPin] = useState(false);
  const { updateAvailable, availableVersion, updateUrl, dismissed, dismiss } = useUpdateNotification();

  useInitialFocus(fieldRef);
  useFocusOnWindowFocus(fieldRef);

  useEffect(() => {
    // Once per screen, also where effects run twice.
    if (started.current) return;
    started.current = true;
    clearUnlockNotice();
    const start = async () => {
      await authService.initialize();
      if (!(await isDatabaseCompatible())) {
        setShowDbReset(true);
        return;
      }
      const state = await authService.getState();
      setAuthState(state);
      setPinLength(await getPinLength());
      if (state.isLockedOut) setLockoutSeconds(state.lockoutSecondsRemaining);
      // No biometric service exists on this host, so the answer only confirms
      // that nothing beyond the PIN is offered.
      if (state.isBiometricEnabled) await authService.isBiometricAvailable();
    };
    start().catch((failure: unknown) => logger.error('[PinEntryScreen] Failed to read the lock state:', failure));
  }, []);

  useEffect(() => {
    if (lockoutSeconds <= 0) return;
    const timer = setTimeout(() => {
      setLockoutSeconds((seconds) => seconds - 1);
      if (lockoutSeconds === 1) {
        // The refusal that started the wait ("Try again in 30 seconds") is no longer true.
        setError(null);
        authService
          .getState()
          .then(setAuthState)
          .catch((failure: unknown) => logger.error('[PinEntryScreen] Failed to read the lock state:', failure));
      }
    }, 1000);
    return () => clearTimeout(timer);
  }, [lockoutSeconds]);

  // The field is enabled again after a verification and shown again after a
  // lock-out; only then can it take the keyboard back.
  const lockedOut = lockoutSeconds > 0;
  useEffect(() => {
    if (!isVerifying && !lockedOut) fieldRef.current?.focus();
  }, [isVerifying, lockedOut]);

  const unlock = async (candidate: string) => {
    if (verifying.current) return;
    verifying.current = true;
    // The unlock is timed from this line to the dashboard's "Overview painted".
    diagLog('[PinEntryScreen] Verifying PIN');
    setIsVerifying(true);
    try {
      const result = await authService.verifyPin(candidate);
      if (result.success) {
        await openStartPortfolio();
        void navigate('/');
        return;
      }
      // The refusal shows in the same render that enables the field again,
      // so a retry typed as soon as it appears is not lost.
      const refreshed = await authService.getState();
      setError(result.error || 'Incorrect PIN');
      setPin('');
      setShowPin(false);
      if (result.isLockedOut && result.lockoutSecondsRemaining) setLockoutSeconds(result.lockoutSecondsRemaining);
      setAuthState(refreshed);
    } catch (failure) {
      logger.error('[PinEntryScreen] PIN verification failed:', failure);
      setError('Failed to verify PIN');
    } finally {
      verifying.current = false;
      setIsVerifying(false);
    }
  };

  const onChange = (digits: string) => {
    setPin(digits);
    setError(null);
    if (digits.length === pinLength && !verifying.current && lockoutSeconds === 0) void unlock(digits);
  };

  const onEnter = () => {
    if (pin.length >= PIN_MIN_LENGTH && !verifying.current) void unlock(pin);
  };

  const resetForgotten = async () => {
    setIsResetting(true);
    try {
      if (await resetAppData()) {
        reloadPage();
        return;
      }
      setError('Failed to reset app data. Please try again.');
    } catch (failure) {
      logger.error('[PinEntryScreen] Reset failed:', failure);
      setError('Failed to reset app data');
    }
    setIsResetting(false);
    setShowForgot(false);
  };

  const resetIncompatible = async () => {
    setIsResetting(true);
    try {
      if (await resetAppData()) {
        reloadPage();
        return;
      }
      setError('Failed to reset database. Please try again.');
    } catch (failure) {
      logger.error('[PinEntryScreen] Database reset failed:', failure);
      setError('Failed to reset database');
    }
    setIsResetting(false);
    setShowDbReset(false);
  };

  if (showDbReset) {
    return (
      <div className="pin-entry-screen">
        <div className="pin-entry-content">
          <Icon name="warning" size={48} color="#C54B4B" />
          <h1 className="pin-entry-title">Database Update Required</h1>
          <p className="pin-entry-text">
            This version of Ridgeward requires a fresh database due to security improvements.
          </p>
          <p className="pin-entry-warning">
            Your existing data will be removed. Please export your portfolio from an older version first if needed.
          </p>
          <div className="pin-entry-actions">
            <button
              type="button"
              className="pin-button pin-button-danger"
              disabled={isResetting}
              onClick={() => void resetIncompatible()}
            >
              {isResetting ? 'Resetting...' : 'Reset Database & Continue'}
            </button>
          </div>
        </div>
      </div>
    );
  }

  if (showForgot) {
    return (
      <div className="pin-entry-screen">
        <div className="pin-entry-content">
          <Icon name="warning" size={48} color="#C54B4B" />
          <h1 className="pin-entry-title">Reset App Data?</h1>
          <p className="pin-entry-text">If you&apos;ve forgotten your PIN, you can reset the app to start fresh.</p>
          <p className="pin-entry-warning pin-entry-warning-strong">
            ⚠️ This will permanently delete ALL your portfolio data, including assets, liabilities, income, and
            expenses. This action cannot be undone.
          </p>
          <div className="pin-entry-confirm-actions">
            <button
              type="button"
              className="pin-button pin-button-danger"
              disabled={isResetting}
              onClick={() => void resetForgotten()}
            >
              {isResetting ? 'Resetting...' : 'Delete All Data & Reset'}
            </button>
            <button
              type="button"
              className="pin-button pin-button-neutral"
              disabled={isResetting}
              onClick={() => setShowForgot(false)}
            >
              Cancel
            </button>
          </div>
        </div>
      </div>
    );
  }

  const failedAttempts = authState?.failedAttempts ?? 0;
  const canUnlock = pin.length >= PIN_MIN_LENGTH && !isVerifying;

  return (
    <div className="pin-entry-screen" onClick={() => fieldRef.current?.focus()}>
      <div className="pin-entry-content">
        <div className="pin-icon-plate">
          <Icon name="lock-closed" size={48} color="#B8956A" />
        </div>
        <h1 className="pin-entry-title">Ridgeward</h1>
        <p className="pin-entry-subtitle">Enter your PIN to unlock</p>
        {lockedOut ? (
          <div className="pin-lockout" role="status">
            <Icon name="time" size={32} color="#C54B4B" />
            <p className="pin-lockout-title">Too many failed attempts</p>
            <p className="pin-lockout-timer">Try again in {countOf(lockoutSeconds, 'second', 'seconds')}</p>
          </div>
        ) : (
          <>
            <PinInput
              value={pin}
              length={pinLength}
              showPin={showPin}
              inputRef={fieldRef}
              password
              disabled={isVerifying}
              label="PIN"
              onChange={onChange}
              onToggleShow={() => setShowPin((shown) => !shown)}
              onEnter={onEnter}
            />
            {error && (
              <div className="pin-error" role="alert">
                {error}
                {failedAttempts > 0 && (
                  <div className="pin-attempts">
                    {countOf(MAX_FAILED_ATTEMPTS - failedAttempts, 'attempt', 'attempts')} remaining
                  </div>
                )}
              </div>
            )}
            <div className="pin-entry-actions">
              <button
                type="button"
                className={
                  canUnlock ? 'pin-button pin-button-primary' : 'pin-button pin-button-primary pin-button-disabled'
                }
                disabled={!canUnlock}
                onClick={() => void unlock(pin)}
              >
                {isVerifying ? 'Verifying...' : 'Unlock'}
              </button>
              <button
                type="button"
                className="pin-forgot-link"
                disabled={isVerifying}
                onClick={(event) => {
                  event.stopPropagation();
                  setShowForgot(true);
                }}
              >
                Forgot PIN?
              </button>
            </div>
          </>
        )}
      </div>
      {updateAvailable && availableVersion && !dismissed && (
        <div className="pin-entry-banner" onClick={(event) => event.stopPropagation()}>
          <Suspense fallback={null}>
            <UpdateBanner version={availableVersion} updateUrl={updateUrl} onDismiss={dismiss} />
          </Suspense>
        </div>
      )}
    </div>
  );
}
