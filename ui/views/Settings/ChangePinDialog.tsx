// The Change PIN dialog: three masked digit fields sharing one show-PIN
// switch, the dialog's error and the PIN rules note.

import { Icon } from '../../shared/icons';
import { pinDigits } from './changePinRules';
import { DialogButtons, SettingsLayer } from './SettingsLayer';

export interface PinTexts {
  current: string;
  next: string;
  confirmation: string;
}

export interface ChangePinDialogProps {
  texts: PinTexts;
  error: string | null;
  showPin: boolean;
  onChange: (texts: PinTexts) => void;
  onToggleShow: () => void;
  onConfirm: () => void;
  onClose: () => void;
}

const FIELDS: { key: keyof PinTexts; label: string; placeholder: string }[] = [
  { key: 'current', label: 'Current PIN', placeholder: 'Enter current PIN' },
  { key: 'next', label: 'New PIN', placeholder: 'Enter new PIN (4-6 digits)' },
  { key: 'confirmation', label: 'Confirm New PIN', placeholder: 'Re-enter new PIN' },
];

export function ChangePinDialog({
  texts,
  error,
  showPin,
  onChange,
  onToggleShow,
  onConfirm,
  onClose,
}: ChangePinDialogProps) {
  const complete = texts.current !== '' && texts.next !== '' && texts.confirmation !== '';
  return (
    <SettingsLayer
      label="Change PIN"
      onCancel={onClose}
      onSubmit={complete ? onConfirm : undefined}
      panelStyle={{ width: 400 }}
    >
      <h2 className="settings-dialog-title">Change PIN</h2>
      {FIELDS.map(({ key, label, placeholder }) => (
        <div key={key} className="settings-pin-field">
          <label className="settings-field-label" htmlFor={`settings-pin-${key}`}>
            {label}
          </label>
          <div className="settings-pin-row">
            <input
              id={`settings-pin-${key}`}
              className="form-input"
              type={showPin ? 'text' : 'password'}
              inputMode="numeric"
              autoComplete="off"
              placeholder={placeholder}
              autoFocus={key === 'current'}
              value={texts[key]}
              onChange={(event) => onChange({ ...texts, [key]: pinDigits(event.target.value) })}
            />
            <button
              type="button"
              className="settings-pin-eye"
              aria-label={showPin ? 'Hide PIN' : 'Show PIN'}
              onClick={onToggleShow}
            >
              <Icon name={showPin ? 'eye-off' : 'eye'} size={16} />
            </button>
          </div>
        </div>
      ))}
      {error && (
        <div className="settings-pin-error" role="alert">
          {error}
        </div>
      )}
      <p className="settings-pin-note">PIN must be 4-6 digits. Avoid simple patterns like 1234 or 1111.</p>
      <DialogButtons confirmText="Change PIN" confirmDisabled={!complete} onCancel={onClose} onConfirm={onConfirm} />
    </SettingsLayer>
  );
}
