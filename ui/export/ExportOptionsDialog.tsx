// Asks how a report is exported: for the PDF report whether and with which
// password it is protected, for both the report and the slide deck which
// portfolio, if any, it is compared with. It exports nothing itself; it hands
// the choice to the page that opened it.

import { useEffect, useMemo, useState, type MouseEvent } from 'react';

import { DialogFrame } from '../shared/dialog';
import type { Portfolio } from '../shared/domain';
import { formatDate } from '../shared/format';
import { Icon } from '../shared/icons';
import { usePortfolios } from '../shared/store';
import { PasswordInput } from './PasswordInput';
import type { PasswordProtectionSettings } from './reportTypes';
import './exportOptions.css';

export interface ExportOptionsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** The dialog stays open until the caller closes it. */
  onExport: (settings: PasswordProtectionSettings, comparisonPortfolioId?: string) => void;
  exportType?: string;
  isLoading?: boolean;
  /** The portfolio being exported; left out of the comparison list. */
  currentPortfolioId?: string;
}

const PASSWORD_MIN_LENGTH = 6;
const PASSWORD_MAX_LENGTH = 100;
const HINT_MAX_LENGTH = 200;

/** The messages that block a protected export, in the order they are shown. */
function passwordErrors(password: string, confirmation: string): string[] {
  const errors: string[] = [];
  if (password === '') errors.push('Password is required');
  else if (password.length < PASSWORD_MIN_LENGTH)
    errors.push(`Password must be at least ${PASSWORD_MIN_LENGTH} characters`);
  else if (password.length > PASSWORD_MAX_LENGTH)
    errors.push(`Password must be no more than ${PASSWORD_MAX_LENGTH} characters`);
  if (password !== '' && confirmation !== '' && password !== confirmation) errors.push('Passwords do not match');
  return errors;
}

function isAcceptable(password: string, confirmation: string): boolean {
  return password.length >= PASSWORD_MIN_LENGTH && password.length <= PASSWORD_MAX_LENGTH && password === confirmation;
}

/** Newest as-of date first; equal dates keep the store's order. */
function comparisonChoices(portfolios: readonly Portfolio[], currentPortfolioId: string | undefined): Portfolio[] {
  const time = (portfolio: Portfolio): number => new Date(portfolio.asOfDate).getTime() || 0;
  return portfolios.filter((portfolio) => portfolio.id !== currentPortfolioId).sort((a, b) => time(b) - time(a));
}

interface SwitchRowProps {
  icon: string;
  label: string;
  description: string;
  checked: boolean;
  disabled: boolean;
  onToggle: () => void;
}

function SwitchRow({ icon, label, description, checked, disabled, onToggle }: SwitchRowProps) {
  return (
    <div className="export-switch-row">
      <Icon name={icon} size={18} />
      <div className="export-switch-text">
        <span className="export-switch-label">{label}</span>
        <span className="export-switch-description">{description}</span>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        className={checked ? 'export-switch on' : 'export-switch'}
        onClick={onToggle}
        disabled={disabled}
      >
        <span className="export-switch-thumb" />
      </button>
    </div>
  );
}

export function ExportOptionsDialog({
  isOpen,
  onClose,
  onExport,
  exportType = 'PDF Report',
  isLoading = false,
  currentPortfolioId,
}: ExportOptionsDialogProps) {
  const { portfolios } = usePortfolios();
  const pdfMode = exportType.toLowerCase().includes('pdf');
  const [protect, setProtect] = useState(pdfMode);
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [hint, setHint] = useState('');
  const [compare, setCompare] = useState(false);
  const [comparisonId, setComparisonId] = useState('');
  const [attempted, setAttempted] = useState(false);

  // Every opening, and a change of mode while open, starts from scratch; the
  // reset also runs on closing, so a reopened dialog never shows old texts.
  useEffect(() => {
    setProtect(pdfMode);
    setPassword('');
    setConfirmation('');
    setHint('');
    setCompare(false);
    setComparisonId('');
    setAttempted(false);
  }, [isOpen, pdfMode]);

  const choices = useMemo(() => comparisonChoices(portfolios, currentPortfolioId), [portfolios, currentPortfolioId]);

  if (!isOpen) return null;

  const protecting = pdfMode && protect;
  const errors = protecting ? passwordErrors(password, confirmation) : [];
  const acceptable = !protecting || isAcceptable(password, confirmation);
  const comparing = compare && choices.length > 0;
  const chosen = comparing && comparisonId !== '' ? comparisonId : undefined;
  const exportDisabled = isLoading || !acceptable || (comparing && chosen === undefined);
  const mismatch = attempted && password !== '' && confirmation !== '' && password !== confirmation;

  const toggleProtection = () => {
    if (protect) {
      setPassword('');
      setConfirmation('');
      setHint('');
      setAttempted(false);
    }
    setProtect(!protect);
  };

  const toggleComparison = () => {
    if (compare) setComparisonId('');
    setCompare(!compare);
  };

  const confirm = () => {
    setAttempted(true);
    if (!acceptable) return;
    const settings: PasswordProtectionSettings = { enabled: protecting };
    if (protecting) {
      settings.password = password;
      if (hint !== '') settings.hint = hint;
    }
    onExport(settings, chosen);
  };

  const closeFromBackdrop = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget && !isLoading) onClose();
  };

  return (
    <div className="form-modal-overlay dialog-backdrop" onClick={closeFromBackdrop}>
      <DialogFrame
        className="form-modal-dialog export-options-dialog"
        labelledBy="export-dialog-title"
        onCancel={onClose}
        busy={isLoading}
        onSubmit={exportDisabled ? undefined : confirm}
      >
        <div className="form-modal-header">
          <h2 id="export-dialog-title" className="form-modal-title">
            Export Options
          </h2>
          <button type="button" className="form-modal-close" onClick={onClose} disabled={isLoading} aria-label="Close">
            <Icon name="close" size={20} />
          </button>
        </div>

        <div className="export-options-body">
          <div className="export-type">
            <Icon
              name={pdfMode ? 'file-pdf' : 'powerpoint'}
              size={28}
              color={pdfMode ? 'var(--color-status-negative)' : 'var(--color-brand-gold)'}
            />
            <div className="export-type-text">
              <span className="export-type-label">{exportType}</span>
              <span className="export-type-description">
                {pdfMode ? 'Password-protected PDF for secure sharing' : 'Presentation file for sharing and review'}
              </span>
              {!pdfMode && (
                <span className="export-type-warning">
                  This file is NOT encrypted. It contains portfolio data in plain text.
                </span>
              )}
            </div>
          </div>

          {choices.length > 0 && (
            <SwitchRow
              icon="compare"
              label="Include Comparison"
              description="Compare with another portfolio"
              checked={compare}
              disabled={isLoading}
              onToggle={toggleComparison}
            />
          )}

          {comparing && (
            <div className="form-modal-field">
              <label className="form-modal-label" htmlFor="comparison-portfolio">
                Select Comparison Portfolio
              </label>
              <select
                id="comparison-portfolio"
                className="form-modal-select"
                value={comparisonId}
                onChange={(event) => setComparisonId(event.target.value)}
                disabled={isLoading}
              >
                <option value="">-- Select a portfolio --</option>
                {choices.map((portfolio) => (
                  <option key={portfolio.id} value={portfolio.id}>
                    {`${portfolio.name} (${formatDate(portfolio.asOfDate)})`}
                  </option>
                ))}
              </select>
              {chosen === undefined && <p className="export-note">Please select a portfolio to compare against</p>}
            </div>
          )}

          {pdfMode && (
            <SwitchRow
              icon="lock"
              label="Password Protection"
              description="Encrypt the PDF with a password"
              checked={protect}
              disabled={isLoading}
              onToggle={toggleProtection}
            />
          )}

          {protecting && (
            <>
              <PasswordInput
                id="export-password"
                label="Password"
                value={password}
                onChange={setPassword}
                placeholder="Enter password (min 6 characters)"
                minLength={PASSWORD_MIN_LENGTH}
                maxLength={PASSWORD_MAX_LENGTH}
                showErrors={attempted}
                disabled={isLoading}
              />
              <PasswordInput
                id="export-password-confirm"
                label="Confirm Password"
                value={confirmation}
                onChange={setConfirmation}
                placeholder="Re-enter password"
                minLength={PASSWORD_MIN_LENGTH}
                maxLength={PASSWORD_MAX_LENGTH}
                showStrength={false}
                showErrors={attempted}
                error={mismatch ? 'Passwords do not match' : undefined}
                disabled={isLoading}
              />
              <div className="form-modal-field">
                <label className="form-modal-label" htmlFor="export-hint">
                  Password Hint (Optional)
                </label>
                <input
                  id="export-hint"
                  className="form-modal-input"
                  type="text"
                  value={hint}
                  maxLength={HINT_MAX_LENGTH}
                  placeholder="A reminder for the password"
                  onChange={(event) => setHint(event.target.value)}
                  disabled={isLoading}
                  aria-describedby="export-hint-note"
                />
                <p id="export-hint-note" className="export-note">
                  The hint is not kept: it is written neither into the PDF nor anywhere else. Note the password where
                  you will find it again.
                </p>
              </div>
            </>
          )}

          {pdfMode && (
            <div className="export-security-note">
              {protecting
                ? 'Your PDF will be encrypted with AES-256 encryption. Keep your password safe - it cannot be recovered.'
                : 'The PDF will be exported without password protection. Anyone with access to the file can view its contents.'}
            </div>
          )}
        </div>

        <div className="export-options-footer">
          {attempted && errors.length > 0 && (
            <div className="form-modal-error export-errors" role="alert">
              {errors.map((message) => (
                <div key={message}>{message}</div>
              ))}
            </div>
          )}
          <div className="export-options-buttons">
            <button type="button" className="form-modal-cancel" onClick={onClose} disabled={isLoading}>
              Cancel
            </button>
            <button
              type="button"
              className="form-modal-save export-confirm"
              onClick={confirm}
              disabled={exportDisabled}
            >
              {isLoading ? (
                <>
                  <span className="export-spinner" aria-hidden="true" />
                  Exporting...
                </>
              ) : (
                <>
                  <Icon name="download" size={16} />
                  {pdfMode ? 'Export PDF' : 'Export PowerPoint'}
                </>
              )}
            </button>
          </div>
        </div>
      </DialogFrame>
    </div>
  );
}
