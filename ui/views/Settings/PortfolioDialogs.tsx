// The select, duplicate and delete dialogs of the settings page. Each shows
// what it is given and reports the user's choice.

import type { Portfolio } from '../../shared/domain';
import { DialogButtons, SettingsLayer } from './SettingsLayer';
import { portfolioLine } from './settingsFormat';

export function SelectPortfolioDialog({
  portfolios,
  currentId,
  onSelect,
  onClose,
}: {
  portfolios: readonly Portfolio[];
  currentId: string | undefined;
  onSelect: (id: string) => void;
  onClose: () => void;
}) {
  return (
    <SettingsLayer label="Select Portfolio" onCancel={onClose} panelClassName="settings-select-panel">
      <h2 className="settings-dialog-title">Select Portfolio</h2>
      <div className="settings-choice-list">
        {portfolios.map((portfolio) => {
          const current = portfolio.id === currentId;
          return (
            <button
              key={portfolio.id}
              type="button"
              className={`settings-choice${current ? ' settings-choice-current' : ''}`}
              onClick={() => onSelect(portfolio.id)}
            >
              <span className="settings-choice-name">{portfolio.name}</span>
              <span className="settings-choice-line">{portfolioLine(portfolio)}</span>
            </button>
          );
        })}
      </div>
      <button type="button" className="btn btn-secondary settings-wide-button" onClick={onClose}>
        Cancel
      </button>
    </SettingsLayer>
  );
}

export function DuplicateDialog({
  name,
  onConfirm,
  onClose,
}: {
  name: string;
  onConfirm: () => void;
  onClose: () => void;
}) {
  return (
    <SettingsLayer label="Duplicate Portfolio" onCancel={onClose} panelStyle={{ width: 450 }}>
      <h2 className="settings-dialog-title settings-title-gold">Duplicate Portfolio</h2>
      <p>Create a copy of &quot;{name}&quot;?</p>
      <DialogButtons confirmText="Duplicate" onCancel={onClose} onConfirm={onConfirm} />
    </SettingsLayer>
  );
}

export interface DeleteDialogProps {
  candidates: readonly Portfolio[];
  currentId: string | undefined;
  selectedId: string | null;
  typedText: string;
  onSelect: (id: string) => void;
  onType: (text: string) => void;
  onConfirm: () => void;
  onClose: () => void;
}

export function DeletePortfolioDialog({
  candidates,
  currentId,
  selectedId,
  typedText,
  onSelect,
  onType,
  onConfirm,
  onClose,
}: DeleteDialogProps) {
  const selected = candidates.find((portfolio) => portfolio.id === selectedId) ?? null;
  const confirmed = selected !== null && typedText === selected.name;
  return (
    <SettingsLayer
      label="Delete Portfolio"
      onCancel={onClose}
      onSubmit={confirmed ? onConfirm : undefined}
      panelStyle={{ width: 500 }}
    >
      <h2 className="settings-dialog-title settings-title-danger">Delete Portfolio</h2>
      <p>This action cannot be undone. All data in the selected portfolio will be permanently deleted.</p>
      <div className="settings-field-label">Select Portfolio to Delete</div>
      <div className="settings-delete-list">
        {candidates.length === 0 && <div className="settings-empty">No portfolios available to delete</div>}
        {candidates.map((portfolio) => (
          <button
            key={portfolio.id}
            type="button"
            className={`settings-choice settings-delete-choice${portfolio.id === selectedId ? ' settings-delete-selected' : ''}`}
            aria-pressed={portfolio.id === selectedId}
            onClick={() => onSelect(portfolio.id)}
          >
            <span className="settings-choice-name">{portfolio.name}</span>
            <span className="settings-choice-line">
              {portfolioLine(portfolio)}
              {portfolio.id === currentId ? ' • Current' : ''}
            </span>
          </button>
        ))}
      </div>
      {selected && (
        <label className="settings-field-label">
          Type &quot;<span className="settings-danger-text">{selected.name}</span>&quot; to confirm
          <input
            type="text"
            className={`form-input settings-confirm-input${confirmed ? ' settings-confirm-match' : ''}`}
            placeholder="Type portfolio name to confirm"
            value={typedText}
            onChange={(event) => onType(event.target.value)}
          />
        </label>
      )}
      <DialogButtons
        confirmText="Delete Portfolio"
        danger
        confirmDisabled={!confirmed}
        onCancel={onClose}
        onConfirm={onConfirm}
      />
    </SettingsLayer>
  );
}
