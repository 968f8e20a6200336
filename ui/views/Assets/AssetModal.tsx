// Adds an asset or edits one (edit mode when `asset` is given). Which
// optional fields show follows the chosen category.

import { useRef, useState, type FormEvent } from 'react';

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
import {
  amountStillUnread,
  CurrencyInput,
  CurrencySelect,
  FormField,
  FormModal,
  inputClass,
  required,
  shownText,
  textStillUnread,
  typedAmount,
  typedText,
  useDialogSave,
  useResetOnOpen,
} from '../../shared/forms';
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

const OWNERSHIP_NOTICE = 'Enter a percentage from 0 to 100 with at most two decimals';

const CATEGORY_OPTIONS = getAssetCategoryOptions();

type AmountField = 'marketValue' | 'equityMarketValue' | 'cost' | 'associatedDebt' | 'annualIncome' | 'annualExpense';

/** The stored column of each amount field, by which a value that could not be read is known. */
const AMOUNT_COLUMNS: Readonly<Record<AmountField, string>> = {
  marketValue: 'market_value',
  equityMarketValue: 'equity_market_value',
  cost: 'cost',
  associatedDebt: 'associated_debt',
  annualIncome: 'annual_income',
  annualExpense: 'annual_expense',
};

export function AssetModal({ isOpen, portfolioId, asset, defaultCategory, onClose }: AssetModalProps) {
  const { addAsset, updateAsset } = useAssets();
  const { currentPortfolio } = usePortfolios();
  const baseCurrency = currentPortfolio?.baseCurrency;
  const [form, setForm] = useState<AssetFormState>(() => initialAssetForm(asset, defaultCategory, baseCurrency));
  const [errors, setErrors] = useState<AssetFieldErrors>({});
  const [ownershipNotice, setOwnershipNotice] = useState('');
  const { isSaving, saveError, save, reset } = useDialogSave(isOpen, onClose, 'Failed to save asset', '[AssetModal]');
  const ownershipRef = useRef<HTMLInputElement>(null);

  useResetOnOpen(isOpen, [asset, defaultCategory, baseCurrency, currentPortfolio], () => {
    setForm(initialAssetForm(asset, defaultCategory, baseCurrency));
    setErrors({});
    setOwnershipNotice('');
    reset();
  });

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
      className={inputClass(error)}
      value={form[field]}
      allowNegative={allowNegative}
      disabled={isSaving}
      onChangeValue={(value: Amount) => {
        change({ [field]: typedAmount(asset, AMOUNT_COLUMNS[field], value) });
        if (field === 'marketValue' || field === 'equityMarketValue') clearError(field);
      }}
    />
  );

  const unread = (field: AmountField) => amountStillUnread(asset, AMOUNT_COLUMNS[field], form[field]);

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

    const record = buildAssetRecord(form, portfolioId, asset);
    await save(() => (asset ? updateAsset(asset.id, record) : addAsset(record)));
  };

  return (
    <FormModal
      titleId="asset-modal-title"
      title={editing ? 'Edit Asset' : 'Create Asset'}
      saveLabel={editing ? 'Save Changes' : 'Create Asset'}
      isSaving={isSaving}
      saveError={saveError}
      onSubmit={(event) => void submit(event)}
      onClose={onClose}
    >
      <FormField
        id="asset-description"
        caption={required('Description')}
        error={errors.description}
        unread={textStillUnread(asset, 'description', form.description)}
        full
      >
        <input
          id="asset-description"
          type="text"
          className={inputClass(errors.description)}
          maxLength={200}
          placeholder="e.g., Primary checking account"
          autoFocus
          disabled={isSaving}
          value={shownText(asset, 'description', form.description)}
          onChange={(event) => {
            change({ description: typedText(asset, 'description', event.target.value) });
            clearError('description');
          }}
        />
      </FormField>
      <FormField id="asset-category" caption={required('Category')} full>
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
      </FormField>
      {flags.assetType && (
        <FormField id="asset-type" caption="Asset Type">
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
        </FormField>
      )}
      {flags.assetType && form.assetType === OTHER_ASSET_TYPE && (
        <FormField id="asset-type-description" caption={`Custom Asset Type (${categoryLabel})`}>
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
        </FormField>
      )}
      {flags.marketValue && (
        <FormField
          id="asset-market-value"
          caption={required('Market Value')}
          error={errors.marketValue}
          unread={unread('marketValue')}
        >
          {amountInput('marketValue', 'asset-market-value', false, errors.marketValue)}
        </FormField>
      )}
      {flags.equityMarketValue && (
        <FormField
          id="asset-equity-value"
          caption="Equity Market Value"
          error={errors.equityMarketValue}
          unread={unread('equityMarketValue')}
        >
          {amountInput('equityMarketValue', 'asset-equity-value', false, errors.equityMarketValue)}
        </FormField>
      )}
      {flags.ownershipPercentage && (
        <FormField
          id="asset-ownership"
          caption="Ownership Percentage"
          error={ownershipNotice}
          unread={textStillUnread(asset, 'ownership_percentage', form.ownershipPercentage.trim())}
        >
          <input
            id="asset-ownership"
            ref={ownershipRef}
            type="number"
            className={inputClass(ownershipNotice)}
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
        </FormField>
      )}
      {flags.cost && (
        <FormField id="asset-cost" caption="Cost (Basis)" unread={unread('cost')}>
          {amountInput('cost', 'asset-cost')}
        </FormField>
      )}
      {flags.associatedDebt && (
        <FormField id="asset-debt" caption="Associated Debt" unread={unread('associatedDebt')}>
          {amountInput('associatedDebt', 'asset-debt')}
        </FormField>
      )}
      {flags.annualIncome && (
        <FormField id="asset-income" caption="Annual Income" unread={unread('annualIncome')}>
          {amountInput('annualIncome', 'asset-income', true)}
        </FormField>
      )}
      {flags.annualExpense && (
        <FormField id="asset-expense" caption="Annual Expense" unread={unread('annualExpense')}>
          {amountInput('annualExpense', 'asset-expense')}
        </FormField>
      )}
      <FormField id="asset-currency" caption="Currency">
        <CurrencySelect
          id="asset-currency"
          value={form.currency}
          disabled={isSaving}
          onChange={(currency) => change({ currency })}
        />
      </FormField>
      <FormField id="asset-liquidity" caption="Liquidity">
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
      </FormField>
      <FormField id="asset-notes" caption="Notes" unread={textStillUnread(asset, 'notes', form.notes)} full>
        <textarea
          id="asset-notes"
          className="form-modal-textarea"
          rows={3}
          maxLength={5000}
          placeholder="Optional notes"
          disabled={isSaving}
          value={shownText(asset, 'notes', form.notes)}
          onChange={(event) => change({ notes: typedText(asset, 'notes', event.target.value) })}
        />
      </FormField>
    </FormModal>
  );
}
