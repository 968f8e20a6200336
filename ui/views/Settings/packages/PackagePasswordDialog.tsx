// The one password dialog of the package flows: set a password for an
// export or a backup (with the expiry choice for an export), or enter the
// password of a chosen package.

import { PasswordInput } from '../../../export/PasswordInput';
import { countOf, formatDate } from '../../../shared/format';
import { PackageLayer } from './PackageLayer';
import { daysFrom, packageDateText } from './packageDates';
import { BACKUP_PASSWORD_RULE, EXPIRY_PRESETS_DAYS, PACKAGE_PASSWORD_RULE, type PackageFlows } from './usePackageFlows';

function PackageSummary({ flows }: { flows: PackageFlows }) {
  const { isBulkFile, bulkMetadata, metadata } = flows;
  if (isBulkFile && bulkMetadata) {
    const names = Array.isArray(bulkMetadata.portfolioNames) ? bulkMetadata.portfolioNames.join(', ') : '';
    return (
      <div className="package-info-box">
        <div className="package-info-box-title">Bulk Backup</div>
        <div>{`${countOf(bulkMetadata.portfolioCount, 'portfolio', 'portfolios')}: ${names}`}</div>
        <div>{`Created: ${packageDateText(bulkMetadata.createdAt)}`}</div>
        <div>{`${countOf(bulkMetadata.totalAssetCount, 'asset', 'assets')}, ${countOf(bulkMetadata.totalLiabilityCount, 'liability', 'liabilities')}`}</div>
      </div>
    );
  }
  if (!isBulkFile && metadata) {
    return (
      <div className="package-info-box">
        <div className="package-info-box-title">{String(metadata.portfolioName)}</div>
        <div>{`Exported: ${packageDateText(metadata.exportedAt)}`}</div>
        <div>{`${countOf(metadata.assetCount, 'asset', 'assets')}, ${countOf(metadata.liabilityCount, 'liability', 'liabilities')}`}</div>
      </div>
    );
  }
  return null;
}

function ExpiryChoice({ flows }: { flows: PackageFlows }) {
  const { expiryDays, setExpiryDays, noExpiry, setNoExpiry } = flows;
  return (
    <div className="form-modal-field">
      <span className="form-modal-label">Package Expiry</span>
      <label>
        <input type="checkbox" checked={noExpiry} onChange={(event) => setNoExpiry(event.target.checked)} /> No expiry
        (for backups)
      </label>
      <div
        className={`package-expiry-presets ${noExpiry ? 'package-expiry-presets-off' : ''}`}
        aria-disabled={noExpiry || undefined}
      >
        {EXPIRY_PRESETS_DAYS.map((days) => (
          <button
            key={days}
            type="button"
            className={`package-expiry-preset ${days === expiryDays ? 'package-expiry-preset-chosen' : ''}`}
            aria-pressed={days === expiryDays}
            disabled={noExpiry}
            onClick={() => setExpiryDays(days)}
          >
            {countOf(days, 'day', 'days')}
          </button>
        ))}
      </div>
      <div className="package-hint">
        {noExpiry ? 'No expiry date' : `Expires: ${formatDate(daysFrom(new Date(), expiryDays), 'medium')}`}
      </div>
    </div>
  );
}

export function PackagePasswordDialog({ flows }: { flows: PackageFlows }) {
  const { dialogMode: mode } = flows;
  if (!mode) return null;
  const importing = mode === 'import';
  const title = importing ? 'Enter Password' : 'Set Package Password';
  const confirm = () => void (importing ? flows.confirmImport() : flows.confirmExport());

  return (
    <PackageLayer label={title} onCancel={flows.cancelPasswordDialog} onSubmit={confirm}>
      <h2 className="package-dialog-title">{title}</h2>
      {importing && <PackageSummary flows={flows} />}
      {!importing && (
        <p id="package-password-rule" className="package-hint">
          {mode === 'export' ? PACKAGE_PASSWORD_RULE : BACKUP_PASSWORD_RULE}
        </p>
      )}
      <PasswordInput
        id="package-password"
        value={flows.password}
        onChange={flows.setPassword}
        placeholder="Password"
        describedBy={importing ? undefined : 'package-password-rule'}
        error={flows.passwordError}
        showStrength={false}
        showErrors={false}
        minLength={1}
        autoFocus
      />
      {!importing && (
        <PasswordInput
          id="package-password-confirm"
          value={flows.confirmPassword}
          onChange={flows.setConfirmPassword}
          placeholder="Confirm Password"
          error={flows.confirmError}
          showStrength={false}
          showErrors={false}
          minLength={1}
        />
      )}
      {mode === 'export' && <ExpiryChoice flows={flows} />}
      <div className="package-buttons">
        <button type="button" className="btn btn-secondary" onClick={flows.cancelPasswordDialog}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={confirm}>
          {importing ? 'Import' : 'Export'}
        </button>
      </div>
    </PackageLayer>
  );
}
