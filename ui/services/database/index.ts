export {
  DATABASE_URL,
  getDatabase,
  closeDatabase,
  type Connection,
  type Statements,
  type SqlRow,
  type SqlValue,
} from './connection';
export { initializeDatabase, migrateNumericFieldEncryption } from './migrations';
export { DATABASE_FILE, DATABASE_FILE_NAMES, dataFolder, databaseFailureOf, finishInterruptedMove, isMissingFile, moveDatabaseAside, type DatabaseFailure } from './databaseFile';
export { readKeyMaterial, saveKeyMaterial, writeKeyMaterial, type KeyMaterial } from './keyMaterial';
export {
  KEY_MATERIAL_CHANGED,
  KeyMaterialChangedError,
  assertStoredPinCheck,
  onKeyMaterialChanged,
  reportKeyMaterialChanged,
} from './keyGuard';
export { reEncryptDatabase, UndecryptableValuesError } from './reEncryption';
export { databaseService, type DatabaseService } from './portfolioRepository';
export { loadPortfolioItems, type PortfolioItems } from './portfolioItems';
export { exchangeRateCache, type ExchangeRateCache } from './exchangeRateCache';
export { appSettingsService, type AppSettingsService } from './appSettingsService';
export { ALLOWED_TABLES, ALLOWED_COLUMNS } from './schema';
export type {
  PortfolioRow,
  AssetRow,
  LiabilityRow,
  IncomeRow,
  ExpenseRow,
  ExchangeRateRow,
  AppSettingRow,
  MigrationMetadataRow,
  CapitalGainsTaxRateRow,
} from './rows';
