export { DATABASE_URL, getDatabase, closeDatabase, type Statements, type SqlRow, type SqlValue } from './connection';
export { initializeDatabase } from './migrations';
export {
  DATABASE_FILE,
  DATABASE_FILE_NAMES,
  dataFolder,
  databaseFailureOf,
  finishInterruptedMove,
  isMissingFile,
  moveDatabaseAside,
  type DatabaseFailure,
} from './databaseFile';
export { readKeyMaterial, writeKeyMaterial, type KeyMaterial } from './keyMaterial';
export {
  KEY_MATERIAL_CHANGED,
  KeyMaterialChangedError,
  assertStoredPinCheck,
  onKeyMaterialChanged,
  reportKeyMaterialChanged,
} from './keyGuard';
export { reEncryptDatabase, UndecryptableValuesError } from './reEncryption';
export { databaseService } from './portfolioRepository';
export { loadPortfolioItems } from './portfolioItems';
export { exchangeRateCache } from './exchangeRateCache';
export { appSettingsService } from './appSettingsService';
export { ALLOWED_COLUMNS } from './schema';
