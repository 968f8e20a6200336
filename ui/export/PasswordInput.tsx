// A password field with a show/hide toggle, a strength meter and its own
// length check. Used by the export options dialog and the package password
// dialog.

import { useState, type KeyboardEvent } from 'react';

import { Icon } from '../shared/icons';
import {
  calculatePasswordStrength,
  getPasswordStrengthLabel,
  passwordLengthError,
  type PasswordStrength,
} from './passwordStrength';
import './exportOptions.css';

export interface PasswordInputProps {
  value: string;
  onChange: (value: string) => void;
  minLength?: number;
  maxLength?: number;
  showStrength?: boolean;
  showErrors?: boolean;
  /** An error from outside, shown instead of the field's own. */
  error?: string;
  placeholder?: string;
  label?: string;
  id?: string;
  /** The id of a text about the field, such as the rule it must meet. */
  describedBy?: string | undefined;
  disabled?: boolean;
  autoFocus?: boolean;
  className?: string;
  onKeyDown?: (event: KeyboardEvent<HTMLInputElement>) => void;
}

const LIT_SEGMENTS: Record<PasswordStrength, number> = { weak: 1, fair: 2, good: 3, strong: 4 };

export function PasswordInput({
  value,
  onChange,
  minLength = 8,
  maxLength = 100,
  showStrength = true,
  showErrors = true,
  error,
  placeholder = 'Enter password',
  label,
  id,
  describedBy,
  disabled = false,
  autoFocus = false,
  className = '',
  onKeyDown,
}: PasswordInputProps) {
  const [visible, setVisible] = useState(false);
  const ownError = showErrors ? passwordLengthError(value, minLength, maxLength) : undefined;
  const shownError = error || ownError;
  const strength = calculatePasswordStrength(value);
  const errorId = id ? `${id}-error` : undefined;
  const description = [describedBy, shownError ? errorId : undefined].filter(Boolean).join(' ') || undefined;
  const frameClasses = [
    'password-input-frame',
    shownError ? 'password-input-frame--error' : '',
    disabled ? 'password-input-frame--disabled' : '',
    className,
  ]
    .filter(Boolean)
    .join(' ');

  return (
    <div className="password-input">
      {label && (
        <label className="form-modal-label" htmlFor={id}>
          {label}
        </label>
      )}
      <div className={frameClasses}>
        <input
          id={id}
          className="password-input-field"
          type={visible ? 'text' : 'password'}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={onKeyDown}
          maxLength={maxLength}
          placeholder={placeholder}
          disabled={disabled}
          autoFocus={autoFocus}
          spellCheck={false}
          autoComplete="new-password"
          aria-invalid={shownError ? true : undefined}
          aria-describedby={description}
        />
        <button
          type="button"
          className="password-input-toggle"
          onClick={() => setVisible((shown) => !shown)}
          disabled={disabled}
          aria-label={visible ? 'Hide password' : 'Show password'}
        >
          <Icon name={visible ? 'eye-off' : 'eye'} size={18} />
        </button>
      </div>
      {showStrength && value !== '' && (
        <div className={`password-strength password-strength--${strength}`} data-strength={strength}>
          <div className="password-strength-segments" aria-hidden="true">
            {[1, 2, 3, 4].map((segment) => (
              <span
                key={segment}
                className={
                  segment <= LIT_SEGMENTS[strength] ? 'password-strength-segment lit' : 'password-strength-segment'
                }
              />
            ))}
          </div>
          <span className="password-strength-label">{getPasswordStrengthLabel(strength)}</span>
        </div>
      )}
      {shownError && (
        <p id={errorId} className="form-modal-field-error password-input-error" role="alert">
          {shownError}
        </p>
      )}
    </div>
  );
}
