// The settings page: the current portfolio and every action that is not
// record editing. Long actions run under the busy overlay and end with one
// notice; every dialog starts closed on each visit.

import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';

import { ExportOptionsDialog } from '../../export/ExportOptionsDialog';
import { authService } from '../../services/lock';
import { getUpdateStore, hostAppVersion, openExternal } from '../../services/update';
import { PortfolioFormModal } from '../../shared/forms/PortfolioFormModal';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import {
  isLongOperationRunning,
  setBusyText,
  useBusyText,
  useLongOperationKeyGuard,
} from '../../shared/notice/longOperation';
import { postNotice, useOperationNotice } from '../../shared/notice/notices';
import type { PageToast } from '../../shared/notice/usePageToast';
import { formatLastUpdated, useExchangeRates } from '../../shared/rates';
import { useAssets, useExpenses, useIncomes, useLiabilities, usePortfolios, useSummary } from '../../shared/store';
import { ActionCard } from './ActionCard';
import { ChangePinDialog, type PinTexts } from './ChangePinDialog';
import { changePinProblem } from './changePinRules';
import { DeletePortfolioDialog, DuplicateDialog, SelectPortfolioDialog } from './PortfolioDialogs';
import { BusyOverlay } from './SettingsLayer';
import { isExpiringImport, settingsDate } from './settingsFormat';
import { SupportDialog } from './SupportDialog';
import { TaxRatesModal } from './TaxRatesModal';
import { NO_PORTFOLIO, UNEXPECTED, useSettingsExports } from './useSettingsExports';
import { PackageFlowDialogs, useDroppedPackageFile, usePackageFlows } from './packages';
import { useManualUpdateCheck } from './useManualUpdateCheck';

import './Settings.css';

const DEFAULT_VERSION = '1.0.0';
const EMPTY_PINS: PinTexts = { current: '', next: '', confirmation: '' };
const EXPORT_REFUSED_SUBTITLE = 'Imported portfolios with expiry cannot be exported';

type DialogName = 'select' | 'duplicate' | 'delete' | 'pin' | 'edit' | 'taxRates' | 'support';

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="settings-section">
      <h2 className="settings-section-title">{title}</h2>
      <div className="settings-section-body">{children}</div>
    </section>
  );
}

function Notice({ toast }: { toast: PageToast }) {
  return (
    <div className={`settings-toast settings-toast-${toast.type}`} role="status">
      {toast.text}
    </div>
  );
}

const ELLIPSIS = <span className="settings-action-ellipsis">...</span>;

export function Settings() {
  const navigate = useNavigate();
  const { portfolios, currentPortfolio, selectPortfolio, duplicatePortfolio, deletePortfolio } = usePortfolios();
  const { computedSummary } = useSummary();
  const { assets } = useAssets();
  const { liabilities } = useLiabilities();
  const { incomes } = useIncomes();
  const { expenses } = useExpenses();
  const { rates, lastUpdated, isLoading: ratesLoading, loadCachedRates, refreshRates } = useExchangeRates();

  // The version the start-up's update check was given is shown at once; the page still asks for its own.
  const [versionText, setVersionText] = useState(() => getUpdateStore().getState().hostVersion ?? DEFAULT_VERSION);
  const [dialog, setDialog] = useState<DialogName | null>(null);
  const [deleteId, setDeleteId] = useState<string | null>(null);
  const [deleteText, setDeleteText] = useState('');
  const [pins, setPins] = useState<PinTexts>(EMPTY_PINS);
  const [pinError, setPinError] = useState<string | null>(null);
  const [showPin, setShowPin] = useState(false);

  // The busy text and the notice outlive the page, so both survive leaving it and coming back.
  const busyText = useBusyText();
  const toast = useOperationNotice();
  const post = postNotice;
  useLongOperationKeyGuard();
  const closeDialog = useCallback(() => setDialog(null), []);

  const exports = useSettingsExports(
    {
      portfolio: currentPortfolio,
      portfolios,
      summary: computedSummary,
      assets,
      liabilities,
      incomes,
      expenses,
      rates,
    },
    { setBusy: setBusyText, post },
  );
  const update = useManualUpdateCheck(versionText, post);
  const packages = usePackageFlows({ setBusy: setBusyText, post, appVersion: versionText });
  useDroppedPackageFile(packages.takeDroppedFile);

  useEffect(() => {
    let active = true;
    hostAppVersion()
      .then((version) => {
        if (active && typeof version === 'string' && version) setVersionText(version);
      })
      .catch(() => {
        // The page keeps showing the default version.
      });
    void loadCachedRates();
    return () => {
      active = false;
    };
  }, [loadCachedRates]);

  const openMail = useCallback((address: string) => {
    openExternal(`mailto:${address}`).catch(() => {
      // A mail handler that cannot be started leaves the address on screen to copy.
    });
  }, []);

  const chooseSelect = async (id: string) => {
    setDialog(null);
    try {
      await selectPortfolio(id);
      post({ type: 'success', text: 'Portfolio switched successfully' });
    } catch (failure) {
      logger.error('[Settings] Switching portfolios failed:', failure);
      post({ type: 'error', text: 'Failed to switch portfolio' });
    }
  };

  const openDuplicate = () => {
    if (!currentPortfolio) post({ type: 'error', text: NO_PORTFOLIO });
    else setDialog('duplicate');
  };

  const duplicate = async () => {
    if (!currentPortfolio) return;
    setDialog(null);
    setBusyText('Duplicating...');
    try {
      const copy = await duplicatePortfolio(currentPortfolio.id, `${currentPortfolio.name} (Copy)`);
      post({ type: 'success', text: `Created "${copy.name}"` });
    } catch (failure) {
      logger.error('[Settings] Duplicating failed:', failure);
      post({ type: 'error', text: 'Failed to duplicate portfolio' });
    } finally {
      setBusyText(null);
    }
  };

  const deleteCandidates = portfolios.length > 0 ? portfolios : currentPortfolio ? [currentPortfolio] : [];

  const openDelete = () => {
    setDeleteId(currentPortfolio?.id ?? null);
    setDeleteText('');
    setDialog('delete');
  };

  const closeDelete = () => {
    setDialog(null);
    setDeleteId(null);
    setDeleteText('');
  };

  const confirmDelete = async () => {
    if (!deleteId) {
      post({ type: 'error', text: 'Please select a portfolio to delete' });
      return;
    }
    const target = deleteCandidates.find((portfolio) => portfolio.id === deleteId);
    if (!target) {
      post({ type: 'error', text: 'Portfolio not found' });
      return;
    }
    if (deleteText !== target.name) {
      post({ type: 'error', text: 'Please type the portfolio name exactly to confirm deletion' });
      return;
    }
    setDialog(null);
    setBusyText('Deleting...');
    try {
      await deletePortfolio(target.id);
      post({ type: 'success', text: `"${target.name}" has been deleted` });
      setDeleteId(null);
      setDeleteText('');
    } catch (failure) {
      logger.error('[Settings] Deleting failed:', failure);
      post({ type: 'error', text: 'Failed to delete portfolio' });
    } finally {
      setBusyText(null);
    }
  };

  const openPin = () => {
    setPins(EMPTY_PINS);
    setPinError(null);
    setDialog('pin');
  };

  const closePin = () => {
    setDialog(null);
    setPins(EMPTY_PINS);
    setPinError(null);
    setShowPin(false);
  };

  const changePin = async () => {
    if (isLongOperationRunning()) return;
    const problem = changePinProblem(pins.current, pins.next, pins.confirmation);
    if (problem) {
      setPinError(problem);
      return;
    }
    setBusyText('Changing PIN...');
    try {
      const result = await authService.changePin(pins.current, pins.next);
      if (result.success) {
        closePin();
        post({ type: 'success', text: 'PIN changed successfully' });
      } else {
        setPinError(result.error || 'Failed to change PIN');
      }
    } catch (failure) {
      logger.error('[Settings] Changing the PIN failed:', failure);
      setPinError(UNEXPECTED);
    } finally {
      setBusyText(null);
    }
  };

  const refresh = async () => {
    let updated = false;
    try {
      updated = await refreshRates();
    } catch (failure) {
      logger.error('[Settings] Rate refresh failed:', failure);
    }
    post(
      updated
        ? { type: 'success', text: 'Exchange rates updated successfully' }
        : { type: 'error', text: 'Failed to update exchange rates. Please check your internet connection.' },
    );
  };

  const exportRefused = isExpiringImport(currentPortfolio);
  const exportSubtitle = (normal: string) => (exportRefused ? EXPORT_REFUSED_SUBTITLE : normal);

  const ratesSubtitle = ratesLoading
    ? 'Updating...'
    : lastUpdated
      ? `Last updated: ${formatLastUpdated(lastUpdated)}`
      : 'Not yet updated';

  const updateTitle =
    update.updateAvailable && update.availableVersion
      ? `Update Available: v${update.availableVersion}`
      : 'Check for Updates';
  const updateSubtitle = update.isChecking
    ? 'Checking...'
    : update.lastCheckTimestamp !== null
      ? `Last checked: ${formatLastUpdated(new Date(update.lastCheckTimestamp))}`
      : 'Not yet checked';
  const updateTrailing = update.updateAvailable ? (
    <button
      type="button"
      className="settings-update-now"
      onClick={(event) => {
        event.stopPropagation();
        update.openUpdate();
      }}
    >
      Update Now
    </button>
  ) : update.isChecking ? (
    ELLIPSIS
  ) : undefined;

  return (
    <div className="settings-page">
      {toast && <Notice toast={toast} />}

      <div className="page-header">
        <h1 className="page-title">Settings</h1>
        <p className="page-subtitle">Manage your portfolios and app preferences</p>
      </div>

      <Section title="Current Portfolio">
        <div className="card card-accent settings-current">
          <div className="settings-current-name">{currentPortfolio?.name ?? 'No Portfolio Selected'}</div>
          {currentPortfolio && (
            <>
              <div>Created: {settingsDate(currentPortfolio.createdAt)}</div>
              <div>Currency: {currentPortfolio.baseCurrency}</div>
              <div>Last modified: {settingsDate(currentPortfolio.updatedAt)}</div>
            </>
          )}
        </div>
        <button type="button" className="btn btn-primary settings-switch" onClick={() => setDialog('select')}>
          Switch Portfolio
        </button>
      </Section>

      <Section title="Portfolio Management">
        <ActionCard
          icon="duplicate"
          title="Duplicate Portfolio"
          subtitle="Create a copy for new year"
          onClick={openDuplicate}
        />
        <ActionCard
          icon="edit"
          title="Edit Portfolio Settings"
          subtitle="Name, description and base currency"
          onClick={() => {
            if (currentPortfolio) setDialog('edit');
          }}
        />
        <ActionCard
          icon="trash"
          title="Delete Portfolio"
          subtitle="This cannot be undone"
          danger
          onClick={openDelete}
        />
      </Section>

      <Section title="Capital Gains Tax Rates">
        <ActionCard
          icon="calculator"
          title="Capital Gains Tax Rates"
          subtitle="Per-country rates for contingent tax"
          onClick={() => setDialog('taxRates')}
        />
      </Section>

      <Section title="Export">
        <ActionCard
          icon="document"
          title="Print Quantitative Package"
          subtitle={exportSubtitle('Generate PDF report')}
          disabled={exportRefused}
          onClick={() => exports.open('pdf')}
        />
        <ActionCard
          icon="lock"
          title="Export Encrypted Package"
          subtitle={exportSubtitle('Share with another app user (.rwpx)')}
          disabled={exportRefused}
          onClick={packages.openExportDialog}
        />
        <ActionCard
          icon="powerpoint"
          title="Export to PowerPoint"
          subtitle={exportSubtitle('Download as .pptx file')}
          disabled={exportRefused}
          onClick={() => exports.open('deck')}
        />
        <ActionCard
          icon="database"
          title="Backup All Portfolios"
          subtitle="Export all portfolios in one encrypted file"
          onClick={packages.openBackupDialog}
        />
      </Section>

      <Section title="Import">
        <ActionCard
          icon="import"
          title="Import Ridgeward Package"
          subtitle="Import .rwpx file from another user"
          onClick={() => void packages.chooseFileToImport()}
        />
      </Section>

      <Section title="Security">
        <div className="card settings-action settings-security">
          <Icon name="shield-checkmark" size={24} color="var(--color-status-positive)" />
          <div className="settings-action-text">
            <div className="settings-action-title">Data Encryption</div>
            <p className="settings-action-subtitle">
              Your data is encrypted on this device with your PIN. We cannot read it and never receive any of it. If you
              forget your PIN and reset the app, your data is erased and cannot be recovered.
            </p>
          </div>
          <span className="settings-badge">Active</span>
        </div>
        <ActionCard icon="key" title="Change PIN" subtitle="Update your security PIN" onClick={openPin} />
      </Section>

      <Section title="Data">
        <ActionCard
          icon="refresh"
          title="Update Exchange Rates"
          subtitle={ratesSubtitle}
          busy={ratesLoading}
          trailing={ratesLoading ? ELLIPSIS : undefined}
          onClick={() => void refresh()}
        />
        <ActionCard
          icon="download"
          title={updateTitle}
          subtitle={updateSubtitle}
          busy={update.isChecking}
          trailing={updateTrailing}
          onClick={() => void update.check()}
        />
      </Section>

      <Section title="Help & Support">
        <ActionCard
          icon="document"
          title="User Guide"
          subtitle="Comprehensive documentation"
          onClick={() => void navigate('/help')}
        />
        <ActionCard
          icon="help"
          title="Contact Support"
          subtitle="How to use, export, privacy info"
          onClick={() => setDialog('support')}
        />
      </Section>

      <Section title="About">
        <div className="card settings-about">
          <div className="settings-about-name">Ridgeward</div>
          <div>Version {versionText}</div>
        </div>
      </Section>

      {dialog === 'select' && (
        <SelectPortfolioDialog
          portfolios={portfolios}
          currentId={currentPortfolio?.id}
          onSelect={(id) => void chooseSelect(id)}
          onClose={closeDialog}
        />
      )}
      {dialog === 'duplicate' && currentPortfolio && (
        <DuplicateDialog name={currentPortfolio.name} onConfirm={() => void duplicate()} onClose={closeDialog} />
      )}
      {dialog === 'delete' && (
        <DeletePortfolioDialog
          candidates={deleteCandidates}
          currentId={currentPortfolio?.id}
          selectedId={deleteId}
          typedText={deleteText}
          onSelect={(id) => {
            setDeleteId(id);
            setDeleteText('');
          }}
          onType={setDeleteText}
          onConfirm={() => void confirmDelete()}
          onClose={closeDelete}
        />
      )}
      {dialog === 'pin' && (
        <ChangePinDialog
          texts={pins}
          error={pinError}
          showPin={showPin}
          onChange={(texts) => {
            setPins(texts);
            setPinError(null);
          }}
          onToggleShow={() => setShowPin((shown) => !shown)}
          onConfirm={() => void changePin()}
          onClose={closePin}
        />
      )}
      {dialog === 'support' && <SupportDialog onOpenMail={openMail} onClose={closeDialog} />}
      {currentPortfolio && (
        <PortfolioFormModal isOpen={dialog === 'edit'} portfolio={currentPortfolio} onClose={closeDialog} />
      )}
      <TaxRatesModal isOpen={dialog === 'taxRates'} onClose={closeDialog} />
      <ExportOptionsDialog
        isOpen={exports.openDialog === 'pdf'}
        onClose={exports.close}
        onExport={(protection, comparisonId) => void exports.run('pdf', protection, comparisonId)}
        currentPortfolioId={currentPortfolio?.id}
      />
      <ExportOptionsDialog
        isOpen={exports.openDialog === 'deck'}
        exportType="PowerPoint Presentation"
        onClose={exports.close}
        onExport={(protection, comparisonId) => void exports.run('deck', protection, comparisonId)}
        currentPortfolioId={currentPortfolio?.id}
      />
      <PackageFlowDialogs flows={packages} />
      {busyText !== null && <BusyOverlay text={busyText} />}
    </div>
  );
}
