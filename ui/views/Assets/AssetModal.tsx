// Adds an asset or edits one (edit mode when `asset` is given). Which
// optional fields show follows the chosen category.

import { useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';

import {
  AssetTypeOptions,
  CategoryFieldMatrix,
  LiquidityTypeLabels,
  LIQUIDITY_TYPES,
  getAssetCategoryDescription,
  getAssetCategoryLabel,
  getAssetCategoryOptions,
  type Asset,
  type AssetCategory,
  type LiquidityType,
} from '../../shared/domain';
import { DialogFrame } from '../../shared/dialog';
import { CurrencyInput, CurrencySelect, useDialogVisit } from '../../shared/forms';
import { logger } from '../../shared/logger';
import { useAssets, usePortfolios } from '../../shared/store';
import {
  OTHER_ASSET_TYPE,
  buildAssetRecord,
  initialAssetForm,
  isOwnershipOutOfRange,
  validateAssetForm,
  withAssetType,
  withCategory,
  type Amount,
  type AssetFieldErrors,
  type AssetFormState,
} from './assetForm';

export interface AssetModalProps {
  isOpen: boolean;
  portfolioId: string;
  asset?: Asset;
  defaultCategory?: AssetCategory;
  onClose: () => void;
}

export const OWNERSHIP_NOTICE = 'Enter a percentage from 0 to 100 with at most two decimals';

const CATEGORY_OPTIONS = getAssetCategoryOptions();

function saveFailureText(failure: unknown): string {
  return (failure instanceof Error && failure.message) || 'Failed to save asset';
}

interface FieldProps {
  id: string;
  caption: ReactNode;
  error?: string | undefined;
  full?: boolean;
  children: ReactNode;
}

function Field({ id, caption, error, full = false, children }: FieldProps) {
  return (
    <div className={full ? 'form-modal-field form-modal-field--full' : 'form-modal-field'}>
      <label className="form-modal-label" htmlFor={id}>
        {caption}
      </label>
      {children}
      {error && <div className="form-modal-field-error">{error}</div>}
    </div>
  );
}

const required = (caption: string) => (
  <>
    {caption} <span className="form-modal-required">*</span>
  </>
);

type AmountField = 'marketValue' | 'equityMarketValue' | 'cost' | 'associatedDebt' | 'annualIncome' | 'annualExpense';

export function AssetModal({ isOpen, portfolioId, asset, defaultCategory, onClose }: AssetModalProps) {
  const { addAsset, updateAsset } = useAssets();
  const { currentPortfolio } = usePortfolios();
  const baseCurrency = currentPortfolio?.baseCurrency;
  const [form, setForm] = useState<AssetFormState>(() => initialAssetForm(asset, defaultCategory, baseCurrency));
  const [errors, setErrors] = useState<AssetFieldErrors>({});
  const [ownershipNotice, setOwnershipNotice] = useState('');
  const [saveError, setSaveError] = useState('');
  const [isSaving, setIsSaving] = useState(false);
  const ownershipRef = useRef<HTMLInputElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const startVisit = useDialogVisit(isOpen);

  useEffect(() => {
    if (!isOpen) return;
    setForm(initialAssetForm(asset, defaultCategory, baseCurrency));
    setErrors({});
    setOwnershipNotice('');
    setSaveError('');
    setIsSaving(false);
  }, [isOpen, asset, defaultCategory, baseCurrency, currentPortfolio]);

  if (!isOpen) return null;

  const editing = asset !== undefined;
  const flags = CategoryFieldMatrix[form.category];
  const categoryLabel = getAssetCategoryLabel(form.category);

  const change = (next: Partial<AssetFormState>) => setForm((current) => ({ ...current, ...next }));
  const clearError = (field: keyof AssetFieldErrors) =>
    setErrors((current) => (current[field] ? { ...current, [field]: undefined } : current));

  const amountInput = (field: AmountField, id: string, allowNegative = false, error?: string) => (
    <CurrencyInput
      id={id}
      className={error ? 'form-modal-input form-modal-input--error' : 'form-modal-input'}
      value={form[field]}
      allowNegative={allowNegative}
      disabled={isSaving}
      onChangeValue={(value: Amount) => {
        change({ [field]: value });
        if (field === 'marketValue' || field === 'equityMarketValue') clearError(field);
      }}
    />
  );

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (isSaving) return;
    if (flags.ownershipPercentage && isOwnershipOutOfRange(form.ownershipPercentage)) {
      setOwnershipNotice(OWNERSHIP_NOTICE);
      ownershipRef.current?.focus();
      return;
    }
    const found = validateAssetForm(form, asset);
    setErrors(found);
    if (Object.keys(found).length > 0) return;

    setIsSaving(true);
    setSaveError('');
    const record = buildAssetRecord(form, portfolioId, asset);
    const isSameVisit = startVisit();
    try {
      if (asset) await updateAsset(asset.id, record);
      else await addAsset(record);
      if (isSameVisit()) onCloseRef.current();
    } catch (failure) {
      logger.error('[AssetModal] Save failed:', failure);
      if (isSameVisit()) setSaveError(saveFailureText(failure));
    } finally {
      if (isSameVisit()) setIsSaving(false);
    }
  };

  return (
    <div className="form-modal-overlay" onClick={onClose}>
      <DialogFrame className="form-modal-dialog" labelledBy="asset-modal-title" onCancel={onClose} busy={isSaving}>
        <form onSubmit={(event) => void submit(event)} noValidate>
          <div className="form-modal-header">
            <h2 id="asset-modal-title" className="form-modal-title">
              {editing ? 'Edit Asset' : 'Create Asset'}
            </h2>
            <button type="button" className="form-modal-close" aria-label="Close" disabled={isSaving} onClick={onClose}>
              ×
            </button>
          </div>
          <div className="form-modal-body form-modal-body--two-column">
            <Field id="asset-description" caption={required('Description')} error={errors.description} full>
              <input
                id="asset-description"
                type="text"
                className={errors.description ? 'form-modal-input form-modal-input--error' : 'form-modal-input'}
                maxLength={200}
                placeholder="e.g., Primary checking account"
                autoFocus
                disabled={isSaving}
                value={form.description}
                onChange={(event) => {
                  change({ description: event.target.value });
                  clearError('description');
                }}
              />
            </Field>
            <Field id="asset-category" caption={required('Category')} full>
              <select
                id="asset-category"
                className="form-modal-select"
                disabled={isSaving}
                value={form.category}
                onChange={(event) => setForm(withCategory(form, event.target.value as AssetCategory, editing))}
              >
                {CATEGORY_OPTIONS.map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
              <div className="form-modal-hint">{getAssetCategoryDescription(form.category)}</div>
            </Field>
            {flags.assetType && (
              <Field id="asset-type" caption="Asset Type">
                <select
                  id="asset-type"
                  className="form-modal-select"
                  disabled={isSaving}
                  value={form.assetType}
                  onChange={(event) => setForm(withAssetType(form, event.target.value))}
                >
                  <option value="">Select type...</option>
                  {AssetTypeOptions[form.category].map((type) => (
                    <option key={type} value={type}>
                      {type}
                    </option>
                  ))}
                </select>
              </Field>
            )}
            {flags.assetType && form.assetType === OTHER_ASSET_TYPE && (
              <Field id="asset-type-description" caption={`Custom Asset Type (${categoryLabel})`}>
                <input
                  id="asset-type-description"
                  type="text"
                  className="form-modal-input"
                  maxLength={200}
                  placeholder="e.g., Structured Notes, Warrants, etc."
                  disabled={isSaving}
                  value={form.assetTypeDescription}
                  onChange={(event) => change({ assetTypeDescription: event.target.value })}
                />
              </Field>
            )}
            {flags.marketValue && (
              <Field id="asset-market-value" caption={required('Market Value')} error={errors.marketValue}>
                {amountInput('marketValue', 'asset-market-value', false, errors.marketValue)}
              </Field>
            )}
            {flags.equityMarketValue && (
              <Field id="asset-equity-value" caption="Equity Market Value" error={errors.equityMarketValue}>
                {amountInput('equityMarketValue', 'asset-equity-value', false, errors.equityMarketValue)}
              </Field>
            )}
            {flags.ownershipPercentage && (
              <Field id="asset-ownership" caption="Ownership Percentage" error={ownershipNotice}>
                <input
                  id="asset-ownership"
                  ref={ownershipRef}
                  type="number"
                  className={ownershipNotice ? 'form-modal-input form-modal-input--error' : 'form-modal-input'}
                  placeholder="0.00"
                  step={0.01}
                  min={0}
                  max={100}
                  disabled={isSaving}
                  value={form.ownershipPercentage}
                  onChange={(event) => {
                    change({ ownershipPercentage: event.target.value });
                    setOwnershipNotice('');
                  }}
                />
              </Field>
            )}
            {flags.cost && (
              <Field id="asset-cost" caption="Cost (Basis)">
                {amountInput('cost', 'asset-cost')}
              </Field>
            )}
            {flags.associatedDebt && (
              <Field id="asset-debt" caption="Associated Debt">
                {amountInput('associatedDebt', 'asset-debt')}
              </Field>
            )}
            {flags.annualIncome && (
              <Field id="asset-income" caption="Annual Income">
                {amountInput('annualIncome', 'asset-income', true)}
              </Field>
            )}
            {flags.annualExpense && (
              <Field id="asset-expense" caption="Annual Expense">
                {amountInput('annualExpense', 'asset-expense')}
              </Field>
            )}
            <Field id="asset-currency" caption="Currency">
              <CurrencySelect
                id="asset-currency"
                value={form.currency}
                disabled={isSaving}
                onChange={(currency) => change({ currency })}
              />
            </Field>
            <Field id="asset-liquidity" caption="Liquidity">
              <select
                id="asset-liquidity"
                className="form-modal-select"
                disabled={isSaving}
                value={form.liquidity}
                onChange={(event) => change({ liquidity: event.target.value as LiquidityType })}
              >
                {LIQUIDITY_TYPES.map((type) => (
                  <option key={type} value={type}>
                    {LiquidityTypeLabels[type]}
                  </option>
                ))}
              </select>
            </Field>
            <Field id="asset-notes" caption="Notes" full>
              <textarea
                id="asset-notes"
                className="form-modal-textarea"
                rows={3}
                maxLength={5000}
                placeholder="Optional notes"
                disabled={isSaving}
                value={form.notes}
                onChange={(event) => change({ notes: event.target.value })}
              />
            </Field>
            {saveError && (
              <div className="form-modal-error form-modal-field--full" role="alert">
                {saveError}
              </div>
            )}
          </div>
          <div className="form-modal-footer">
            <button type="button" className="form-modal-cancel" disabled={isSaving} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className="form-modal-save" disabled={isSaving}>
              {isSaving ? 'Saving...' : editing ? 'Save Changes' : 'Create Asset'}
            </button>
          </div>
        </form>
      </DialogFrame>
    </div>
  );
}
