// First start: the user chooses a PIN and types it a second time.

import { useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';

import { authService, PIN_MAX_LENGTH, PIN_MIN_LENGTH, validatePin } from '../../services/lock';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import { useFocusOnWindowFocus, useRefocusAndSelect } from './focusKeeping';
import { PinInput } from './PinInput';
import './Lock.css';

type SetupStep = 'enter' | 'confirm';

export function PinSetupScreen() {
  const navigate = useNavigate();
  const fieldRef = useRef<HTMLInputElement>(null);
  const [step, setStep] = useState<SetupStep>('enter');
  const [pin, setPin] = useState('');
  const [confirmPin, setConfirmPin] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [isSubmitting, setIsSubmitting] = useState(false);
  const [showPin, setShowPin] = useState(false);

  useRefocusAndSelect(fieldRef, step);
  useFocusOnWindowFocus(fieldRef);

  const typed = step === 'enter' ? pin : confirmPin;
  const canSubmit = typed.length >= PIN_MIN_LENGTH && !isSubmitting;

  const onChange = (digits: string) => {
    if (step === 'enter') setPin(digits);
    else setConfirmPin(digits);
    setError(null);
  };

  const continueToConfirm = () => {
    const message = validatePin(pin);
    if (message) {
      setError(message);
      return;
    }
    setStep('confirm');
    setConfirmPin('');
    setShowPin(false);
    fieldRef.current?.focus();
  };

  const back = () => {
    setStep('enter');
    setConfirmPin('');
    setError(null);
  };

  const submit = async () => {
    if (confirmPin !== pin) {
      setError('PINs do not match');
      return;
    }
    setIsSubmitting(true);
    try {
      const result = await authService.setupPin(pin);
      if (result.success) {
        void navigate('/');
        return;
      }
      setError(result.error || 'Failed to set up PIN');
    } catch (failure) {
      logger.error('[PinSetupScreen] PIN set-up failed:', failure);
      setError('Failed to set up PIN');
    } finally {
      setIsSubmitting(false);
    }
  };

  const primary = () => {
    if (!canSubmit) return;
    if (step === 'enter') continueToConfirm();
    else void submit();
  };

  const primaryLabel = step === 'enter' ? 'Continue' : isSubmitting ? 'Setting up...' : 'Set PIN';

  return (
    <div className="pin-setup-screen" onClick={() => fieldRef.current?.focus()}>
      <div className="pin-setup-content">
        <div className="pin-icon-plate">
          <Icon name="lock-closed" size={48} color="#B8956A" />
        </div>
        <h1 className="pin-setup-title">{step === 'enter' ? 'Create PIN' : 'Confirm PIN'}</h1>
        <p className="pin-setup-subtitle">
          {step === 'enter' ? 'Enter a 4-6 digit PIN to secure your portfolio data' : 'Re-enter your PIN to confirm'}
        </p>
        <PinInput
          value={typed}
          length={PIN_MAX_LENGTH}
          showPin={showPin}
          inputRef={fieldRef}
          label={step === 'enter' ? 'New PIN' : 'Confirm PIN'}
          onChange={onChange}
          onToggleShow={() => setShowPin((shown) => !shown)}
          onEnter={primary}
        />
        {error && (
          <div className="pin-error" role="alert">
            {error}
          </div>
        )}
        <div className="pin-setup-actions">
          {step === 'confirm' && (
            <button
              type="button"
              className={
                isSubmitting ? 'pin-button pin-button-secondary pin-button-disabled' : 'pin-button pin-button-secondary'
              }
              disabled={isSubmitting}
              onClick={back}
            >
              Back
            </button>
          )}
          <button
            type="button"
            className={
              canSubmit ? 'pin-button pin-button-primary' : 'pin-button pin-button-primary pin-button-disabled'
            }
            disabled={!canSubmit}
            onClick={primary}
          >
            {primaryLabel}
          </button>
        </div>
        <p className="pin-hint">PIN must be 4-6 digits. Avoid simple patterns like 1234 or 1111.</p>
      </div>
    </div>
  );
}
