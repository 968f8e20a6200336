// The settings page's package flows: export of the current portfolio, a
// backup of all portfolios, and the import of a chosen or dropped package
// with its replace and merge decisions. The page owns the busy overlay and
// the notice slot and hands both in.

import { useCallback, useRef, useState } from 'react';

import {
  compareAppVersions,
  validatePackagePassword,
  type BulkPackageMetadata,
  type OpenedBundle,
  type PortfolioBundle,
} from '../../../export/encryptedPackage';
import {
  decryptBulkBackupFile,
  decryptPackageFile,
  exportBulkBackupToFile,
  exportPackageToFile,
  peekPackageFile,
  selectPackageFile,
  type ImportedPackage,
  type PackagePeekResult,
  type PeekedPackageMetadata,
} from '../../../export/packageFiles';
import type { ExportResult } from '../../../export/reportTypes';
import { databaseService, loadPortfolioItems } from '../../../services/database';
import type { PageToast } from '../../../shared/notice/usePageToast';
import { getStore, getTaxSettingsStore } from '../../../shared/store';
import { importSinglePackage, restoredText, storeBackupBundles, type BulkImportMode } from './importRoutines';

export type PackageDialogMode = 'export' | 'backup' | 'import';

export const DEFAULT_EXPIRY_DAYS = 90;
export const EXPIRY_PRESETS_DAYS = [1, 7, 14, 30, 90] as const;
const MIN_BACKUP_PASSWORD_LENGTH = 8;

/** The rule a single package's password must meet, said before the user types. */
export const PACKAGE_PASSWORD_RULE = 'At least 8 characters, with an uppercase letter, a lowercase letter and a number';
export const BACKUP_PASSWORD_RULE = 'At least 8 characters';

// The refusals that the password itself caused; any other (a damaged or altered file) ends the dialog.
const isPasswordRefusal = (message: string) => /password/i.test(message);

const UNEXPECTED = 'An unexpected error occurred';
const SELECTION_CANCELLED = 'File selection cancelled';

export interface PackageFlowControl {
  setBusy: (text: string | null) => void;
  post: (toast: PageToast) => void;
  /** The running program's version text. */
  appVersion: string;
}

export interface PackageFlows {
  dialogMode: PackageDialogMode | null;
  password: string;
  confirmPassword: string;
  setPassword: (text: string) => void;
  setConfirmPassword: (text: string) => void;
  /** Why the password was refused, shown under its field; empty when it was not. */
  passwordError: string;
  /** Why the confirmation was refused, shown under its field. */
  confirmError: string;
  metadata: PeekedPackageMetadata | null;
  bulkMetadata: BulkPackageMetadata | null;
  isBulkFile: boolean;
  expiryDays: number;
  setExpiryDays: (days: number) => void;
  noExpiry: boolean;
  setNoExpiry: (on: boolean) => void;
  pendingReplace: ImportedPackage | null;
  /** A package written by a newer version, waiting for the user's word before anything is stored. */
  pendingNewer: NewerPackage | null;
  clashingNames: string[] | null;

  openExportDialog: () => void;
  openBackupDialog: () => void;
  chooseFileToImport: () => Promise<void>;
  takeDroppedFile: (path: string) => Promise<void>;
  /** "Export" in export and backup modes. */
  confirmExport: () => Promise<void>;
  /** "Import" or Enter in import mode: bulk or single as the file is. */
  confirmImport: () => Promise<void>;
  cancelPasswordDialog: () => void;
  replacePortfolio: () => Promise<void>;
  cancelReplace: () => void;
  importNewerPackage: () => Promise<void>;
  cancelNewerPackage: () => void;
  importBackup: (mode: BulkImportMode) => Promise<void>;
  cancelBulkImport: () => void;
}

export interface NewerPackage {
  pkg: ImportedPackage;
  /** Names the package's version and the running one. */
  warning: string;
}

function exportOutcome(result: ExportResult, success: string, failure: string): PageToast | null {
  if (result.success) return { type: 'success', text: result.message || success };
  if (result.cancelled) return null;
  return { type: 'error', text: result.error || failure };
}

export function usePackageFlows({ setBusy, post, appVersion }: PackageFlowControl): PackageFlows {
  const [dialogMode, setDialogMode] = useState<PackageDialogMode | null>(null);
  const [password, setPasswordText] = useState('');
  const [confirmPassword, setConfirmPasswordText] = useState('');
  const [passwordError, setPasswordError] = useState('');
  const [confirmError, setConfirmError] = useState('');
  const [filePath, setFilePath] = useState<string | null>(null);
  const [metadata, setMetadata] = useState<PeekedPackageMetadata | null>(null);
  const [isBulkFile, setIsBulkFile] = useState(false);
  const [bulkMetadata, setBulkMetadata] = useState<BulkPackageMetadata | null>(null);
  const [expiryDays, setExpiryDays] = useState(DEFAULT_EXPIRY_DAYS);
  const [noExpiry, setNoExpiry] = useState(false);
  const [pendingReplace, setPendingReplace] = useState<ImportedPackage | null>(null);
  const [pendingNewer, setPendingNewer] = useState<NewerPackage | null>(null);
  const [clashingNames, setClashingNames] = useState<string[] | null>(null);
  // The opened bundles wait here for the merge decision; they are never drawn.
  const pendingBundles = useRef<OpenedBundle[] | null>(null);

  const postError = useCallback((text: string) => post({ type: 'error', text }), [post]);

  /** Shows `busyText` while `work` runs; a failure of `work` becomes the notice `failureText`. */
  const whileBusy = useCallback(
    async (busyText: string, failureText: string, work: () => Promise<void>) => {
      setBusy(busyText);
      try {
        await work();
      } catch {
        postError(failureText);
      } finally {
        setBusy(null);
      }
    },
    [setBusy, postError],
  );

  const clearPasswords = useCallback(() => {
    setPasswordText('');
    setConfirmPasswordText('');
    setPasswordError('');
    setConfirmError('');
  }, []);

  // A refusal goes as soon as the text it was about changes.
  const setPassword = useCallback((text: string) => {
    setPasswordText(text);
    setPasswordError('');
  }, []);
  const setConfirmPassword = useCallback((text: string) => {
    setConfirmPasswordText(text);
    setConfirmError('');
  }, []);

  const forgetFile = useCallback(() => {
    setFilePath(null);
    setMetadata(null);
    setBulkMetadata(null);
    setIsBulkFile(false);
    clearPasswords();
  }, [clearPasswords]);

  const openExportDialog = useCallback(() => {
    const portfolio = getStore().getState().currentPortfolio;
    if (portfolio?.isImported && portfolio.expiresAt) {
      postError('This portfolio was imported with an expiry date and cannot be exported.');
    } else if (!portfolio) {
      postError('No portfolio selected');
    } else {
      clearPasswords();
      setExpiryDays(DEFAULT_EXPIRY_DAYS);
      setNoExpiry(false);
      setDialogMode('export');
    }
  }, [postError, clearPasswords]);

  const openBackupDialog = useCallback(() => {
    if (getStore().getState().portfolios.length === 0) {
      postError('No portfolios to back up');
      return;
    }
    clearPasswords();
    setDialogMode('backup');
  }, [postError, clearPasswords]);

  const openPeeked = useCallback(
    (peek: PackagePeekResult) => {
      if (!peek.success || !peek.filePath) {
        if (peek.error !== SELECTION_CANCELLED) postError(peek.error || 'Failed to read package');
        return;
      }
      setFilePath(peek.filePath);
      clearPasswords();
      setIsBulkFile(Boolean(peek.isBulk));
      setBulkMetadata(peek.isBulk ? (peek.bulkMetadata ?? null) : null);
      setMetadata(peek.isBulk ? null : (peek.metadata ?? null));
      setDialogMode('import');
    },
    [postError, clearPasswords],
  );

  const chooseFileToImport = useCallback(
    () => whileBusy('Selecting file...', UNEXPECTED, async () => openPeeked(await selectPackageFile())),
    [whileBusy, openPeeked],
  );

  const takeDroppedFile = useCallback(
    (path: string) =>
      whileBusy('Reading package...', 'Failed to read dropped file', async () =>
        openPeeked(await peekPackageFile(path)),
      ),
    [whileBusy, openPeeked],
  );

  /** Judged before the dialog closes, so nothing typed is lost to a refusal. */
  const passwordsRefused = useCallback(
    (mode: 'export' | 'backup'): boolean => {
      const strength =
        mode === 'export'
          ? validatePackagePassword(password).errors.join('\n')
          : password.length < MIN_BACKUP_PASSWORD_LENGTH
            ? 'Password must be at least 8 characters'
            : '';
      const mismatch = password !== confirmPassword ? 'Passwords do not match' : '';
      setPasswordError(strength);
      setConfirmError(mismatch);
      return strength !== '' || mismatch !== '';
    },
    [password, confirmPassword],
  );

  const runExport = useCallback(
    async (busyText: string, work: () => Promise<PageToast | null>) => {
      setDialogMode(null);
      await whileBusy(busyText, UNEXPECTED, async () => {
        const outcome = await work();
        if (outcome) post(outcome);
      });
      clearPasswords();
    },
    [whileBusy, post, clearPasswords],
  );

  const confirmExport = useCallback(async () => {
    const state = getStore().getState();
    if (dialogMode === 'export') {
      const portfolio = state.currentPortfolio;
      if (!portfolio || passwordsRefused('export')) return;
      const days = noExpiry ? undefined : expiryDays;
      await runExport('Encrypting package...', async () => {
        const { assets, liabilities, incomes, expenses } = state;
        const result = await exportPackageToFile(
          { portfolio, assets, liabilities, incomes, expenses },
          password,
          days,
          {
            taxRateOverrides: getTaxSettingsStore().getState().taxRateOverrides,
            appVersion,
          },
        );
        return exportOutcome(result, 'Package exported successfully', 'Failed to export package');
      });
    } else if (dialogMode === 'backup') {
      if (passwordsRefused('backup')) return;
      await runExport('Backing up all portfolios...', async () => {
        const bundles: PortfolioBundle[] = await Promise.all(
          getStore()
            .getState()
            .portfolios.map(async (portfolio) => ({ portfolio, ...(await loadPortfolioItems(portfolio.id)) })),
        );
        const result = await exportBulkBackupToFile(bundles, password, { appVersion });
        return exportOutcome(result, 'Backup exported successfully', 'Failed to export backup');
      });
    }
  }, [dialogMode, passwordsRefused, noExpiry, expiryDays, password, appVersion, runExport]);

  /** Stores an opened package, or parks it for the replace dialog when its portfolio is already here. */
  const storeSingle = useCallback(
    async (pkg: ImportedPackage) => {
      const existing = await databaseService.getAllPortfolios();
      if (existing.some((portfolio) => portfolio.id === pkg.portfolio.id)) {
        setPendingReplace(pkg);
        return;
      }
      post({ type: 'success', text: await importSinglePackage(pkg, postError) });
    },
    [post, postError],
  );

  /** A wrong password keeps the dialog open with the reason under the field; other refusals close it. */
  const refuseOpening = useCallback(
    (message: string): { retry: boolean } => {
      if (!isPasswordRefusal(message)) {
        postError(message);
        return { retry: false };
      }
      setPasswordText('');
      setPasswordError(message);
      return { retry: true };
    },
    [postError],
  );

  const importSingle = useCallback(
    async (path: string) => {
      const outcome = { retry: false };
      await whileBusy('Decrypting package...', UNEXPECTED, async () => {
        const opened = await decryptPackageFile(path, password);
        if (!opened.success || !opened.data) {
          Object.assign(outcome, refuseOpening(opened.error || 'Failed to decrypt package. Check your password.'));
          return;
        }
        setDialogMode(null);
        const pkg = opened.data;
        // A notice would be gone before it is read: the warning waits in a confirmation instead.
        if (pkg.appVersion && compareAppVersions(pkg.appVersion, appVersion) === 1) {
          setPendingNewer({
            pkg,
            warning: `This package was created with app version ${pkg.appVersion}, but you are running version ${appVersion}. Please update the app to ensure full compatibility.`,
          });
          return;
        }
        await storeSingle(pkg);
      });
      if (outcome.retry) return;
      // A parked package keeps nothing of the file: the path and password go all the same.
      setDialogMode(null);
      forgetFile();
    },
    [whileBusy, password, refuseOpening, appVersion, storeSingle, forgetFile],
  );

  const importNewerPackage = useCallback(async () => {
    const pending = pendingNewer;
    setPendingNewer(null);
    if (!pending) return;
    await whileBusy('Importing package...', UNEXPECTED, () => storeSingle(pending.pkg));
  }, [pendingNewer, whileBusy, storeSingle]);

  const cancelNewerPackage = useCallback(() => setPendingNewer(null), []);

  const finishBulk = useCallback(() => {
    pendingBundles.current = null;
    setClashingNames(null);
    forgetFile();
  }, [forgetFile]);

  const importBackupBundles = useCallback(
    async (bundles: readonly OpenedBundle[], mode: BulkImportMode) => {
      setClashingNames(null);
      try {
        post({ type: 'success', text: restoredText(await storeBackupBundles(bundles, mode, setBusy)) });
      } catch (cause) {
        postError(cause instanceof Error && cause.message ? cause.message : 'Failed to import backup');
      } finally {
        setBusy(null);
        finishBulk();
      }
    },
    [setBusy, post, postError, finishBulk],
  );

  const importBackup = useCallback(
    (mode: BulkImportMode) => importBackupBundles(pendingBundles.current ?? [], mode),
    [importBackupBundles],
  );

  const importBulk = useCallback(
    async (path: string) => {
      const outcome = { retry: false };
      await whileBusy('Decrypting backup...', UNEXPECTED, async () => {
        const opened = await decryptBulkBackupFile(path, password);
        if (!opened.success || !opened.packages) {
          Object.assign(outcome, refuseOpening(opened.error || 'Failed to decrypt backup'));
          if (!outcome.retry) forgetFile();
          return;
        }
        setDialogMode(null);
        const existingNames = new Set((await databaseService.getAllPortfolios()).map((portfolio) => portfolio.name));
        const clashes = opened.packages.map((entry) => entry.portfolio.name).filter((name) => existingNames.has(name));
        if (clashes.length > 0) {
          pendingBundles.current = opened.packages;
          setClashingNames(clashes);
        } else {
          await importBackupBundles(opened.packages, 'duplicate');
        }
      });
      if (!outcome.retry) setDialogMode(null);
    },
    [whileBusy, password, refuseOpening, forgetFile, importBackupBundles],
  );

  const confirmImport = useCallback(async () => {
    if (!filePath) return;
    await (isBulkFile ? importBulk(filePath) : importSingle(filePath));
  }, [filePath, isBulkFile, importBulk, importSingle]);

  const cancelPasswordDialog = useCallback(() => {
    setDialogMode(null);
    forgetFile();
  }, [forgetFile]);

  const cancelReplace = useCallback(() => {
    setPendingReplace(null);
    forgetFile();
  }, [forgetFile]);

  const replacePortfolio = useCallback(async () => {
    const pkg = pendingReplace;
    setPendingReplace(null);
    if (!pkg) return;
    await whileBusy('Replacing portfolio...', 'Failed to replace portfolio', async () =>
      post({ type: 'success', text: await importSinglePackage(pkg, postError) }),
    );
    forgetFile();
  }, [pendingReplace, whileBusy, post, postError, forgetFile]);

  return {
    dialogMode,
    password,
    confirmPassword,
    setPassword,
    setConfirmPassword,
    passwordError,
    confirmError,
    metadata,
    bulkMetadata,
    isBulkFile,
    expiryDays,
    setExpiryDays,
    noExpiry,
    setNoExpiry,
    pendingReplace,
    pendingNewer,
    clashingNames,
    openExportDialog,
    openBackupDialog,
    chooseFileToImport,
    takeDroppedFile,
    confirmExport,
    confirmImport,
    cancelPasswordDialog,
    replacePortfolio,
    cancelReplace,
    importNewerPackage,
    cancelNewerPackage,
    importBackup,
    cancelBulkImport: finishBulk,
  };
}
