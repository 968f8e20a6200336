// The PIN field of both lock screens: an invisible text field laid over a row
// of dots (or digit boxes while the PIN is shown) takes the keystrokes.

import type { KeyboardEvent, RefObject } from 'react';

import { diagLog } from '../../shared/diagnostics';
import { Icon } from '../../shared/icons';
import { PIN_FOCUS_NOTE } from './pinFocusNote';

export interface PinInputProps {
  value: string;
  /** Positions shown and the most digits the field keeps. */
  length: number;
  showPin: boolean;
  inputRef: RefObject<HTMLInputElement | null>;
  password?: boolean;
  disabled?: boolean;
  label: string;
  onChange: (digits: string) => void;
  onToggleShow: () => void;
  onEnter: () => void;
}

/** Only the digits of the typed or pasted text, cut to the maximum length. */
function pinDigits(text: string, maxLength: number): string {
  return text.replace(/[^0-9]/g, '').slice(0, maxLength);
}

export function PinInput({
  value,
  length,
  showPin,
  inputRef,
  password = false,
  disabled = false,
  label,
  onChange,
  onToggleShow,
  onEnter,
}: PinInputProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      onEnter();
    }
  };

  return (
    <div className="pin-input-container">
      <div className="pin-input-field">
        <div className="pin-dots" aria-hidden="true">
          {Array.from({ length }, (_, position) => {
            const digit = value[position];
            if (digit === undefined) return <span key={position} className="pin-dot pin-dot-empty" />;
            if (showPin)
              return (
                <span key={position} className="pin-digit">
                  {digit}
                </span>
              );
            return <span key={position} className="pin-dot pin-dot-filled" />;
          })}
        </div>
        <input
          ref={inputRef}
          className="pin-hidden-input"
          type={password ? 'password' : 'text'}
          inputMode="numeric"
          pattern="[0-9]*"
          autoComplete="off"
          aria-label={label}
          value={value}
          disabled={disabled}
          onChange={(event) => onChange(pinDigits(event.target.value, length))}
          onFocus={() => diagLog(`${PIN_FOCUS_NOTE}${label}`)}
          onKeyDown={onKeyDown}
        />
      </div>
      <button
        type="button"
        className="pin-visibility-toggle"
        aria-label={showPin ? 'Hide PIN' : 'Show PIN'}
        onClick={(event) => {
          event.stopPropagation();
          onToggleShow();
          inputRef.current?.focus();
        }}
      >
        <Icon name={showPin ? 'eye-off' : 'eye'} size={16} color="var(--color-text-muted)" />
      </button>
    </div>
  );
}
