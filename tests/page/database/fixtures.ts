// Shared pieces of the storage tests: sample records, raw access to stored
// rows, and the outside view of the file through the sqlite3 command-line tool.

import { execFileSync } from 'node:child_process';
import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { join } from 'node:path';

import type { Asset, Expense, Income, Liability, Portfolio } from '../../../ui/shared/domain';
import { databaseService, getDatabase, type SqlRow } from '../../../ui/services/database';
import type { Devhost } from '../devhost';

const PIN = '1357';
const SALT = 'AAECAwQFBgcICQoLDA0ODw==';
export const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
export const OTHER_KEY = 'a1'.repeat(32);

function databaseFile(host: Devhost): string {
  return join(host.appData, 'ridgeward.db');
}

export async function rawRows(table: string, where = ''): Promise<SqlRow[]> {
  const db = await getDatabase();
  return db.select(`SELECT * FROM ${table} ${where} ORDER BY rowid`);
}

export async function rawExecute(query: string, values: (string | number | null)[] = []): Promise<void> {
  const db = await getDatabase();
  await db.execute(query, values);
}

/** Reads the file with the sqlite3 tool, outside the program. */
export function sqliteCli<T>(host: Devhost, query: string): T[] {
  const output = execFileSync('sqlite3', ['-json', databaseFile(host), query], { encoding: 'utf8' });
  return output.trim() ? (JSON.parse(output) as T[]) : [];
}

/** Decrypts a stored value with node's own crypto, from the PIN and salt alone. */
export function outsideDecrypt(stored: string, pin = PIN, salt = SALT): string {
  const key = pbkdf2Sync(pin, Buffer.from(salt, 'base64'), 100000, 32, 'sha256');
  const [iv = '', cipher = ''] = stored.split(':');
  const decipher = createDecipheriv('aes-256-cbc', key, Buffer.concat([Buffer.from(iv, 'base64'), Buffer.alloc(4)]));
  return Buffer.concat([decipher.update(Buffer.from(cipher, 'base64')), decipher.final()]).toString('utf8');
}

const T0 = new Date('2026-03-01T09:30:15.123Z');
const T1 = new Date('2026-04-02T10:00:00.456Z');

export function samplePortfolio(overrides: Partial<Portfolio> = {}): Portfolio {
  return {
    id: '11111111-1111-4111-8111-111111111111',
    name: 'Family office',
    description: 'Main statement',
    baseCurrency: 'EUR',
    ownerName: 'Ada Example',
    isActive: true,
    isLocked: true,
    createdAt: T0,
    updatedAt: T1,
    asOfDate: new Date('2025-12-31T00:00:00.000Z'),
    isImported: true,
    importedAt: T1,
    expiresAt: new Date('2027-01-01T00:00:00.000Z'),
    philanthropyPercent: 12.5,
    philanthropyUpdatedAt: T1,
    ...overrides,
  };
}

export function sampleAsset(overrides: Partial<Asset> = {}): Asset {
  return {
    id: '22222222-2222-4222-8222-222222222222',
    portfolioId: samplePortfolio().id,
    description: 'Lake house',
    category: 'REAL_ESTATE',
    assetType: 'Other',
    assetTypeDescription: 'Boathouse',
    displayOrder: 0,
    liquidity: 'ILLIQUID',
    ownershipPercentage: 50,
    cost: 300000,
    associatedDebt: 120000.25,
    annualIncome: -1500,
    annualExpense: 4200,
    marketValue: 1250.5,
    equityMarketValue: 0.1 + 0.2,
    currency: 'CHF',
    notes: 'Key: 🔑 in the shed',
    createdAt: T0,
    updatedAt: T1,
    ...overrides,
  };
}

export function sampleLiability(overrides: Partial<Liability> = {}): Liability {
  return {
    id: '33333333-3333-4333-8333-333333333333',
    portfolioId: samplePortfolio().id,
    name: 'Mortgage',
    description: 'Secured on the lake house',
    category: 'MORTGAGES',
    currentBalance: 118000,
    originalBalance: 150000,
    currency: 'CHF',
    interestRate: 1.85,
    interestType: 'VARIABLE',
    monthlyPayment: 900,
    maturityDate: new Date('2040-06-30T00:00:00.000Z'),
    linkedAssetId: sampleAsset().id,
    notes: 'Fixed until 2028',
    createdAt: T0,
    updatedAt: T1,
    ...overrides,
  };
}

export function sampleIncome(overrides: Partial<Income> = {}): Income {
  return {
    id: '44444444-4444-4444-8444-444444444444',
    portfolioId: samplePortfolio().id,
    name: 'Rent',
    description: 'Summer lettings',
    category: 'RENTAL',
    amount: 2400,
    currency: 'CHF',
    frequency: 'QUARTERLY',
    isTaxable: false,
    taxRate: 22.5,
    linkedAssetId: sampleAsset().id,
    startDate: new Date('2026-01-01T00:00:00.000Z'),
    endDate: new Date('2026-12-31T00:00:00.000Z'),
    notes: 'Via agency',
    createdAt: T0,
    updatedAt: T1,
    ...overrides,
  };
}

export function sampleExpense(overrides: Partial<Expense> = {}): Expense {
  return {
    id: '55555555-5555-4555-8555-555555555555',
    portfolioId: samplePortfolio().id,
    name: 'Mortgage interest',
    description: 'Paid monthly',
    category: 'DEBT_SERVICE',
    amount: 185.5,
    currency: 'CHF',
    frequency: 'MONTHLY',
    isDiscretionary: true,
    isDeductible: true,
    linkedLiabilityId: sampleLiability().id,
    notes: 'Standing order',
    createdAt: T0,
    updatedAt: T1,
    ...overrides,
  };
}

/** Saves one sample of every record, portfolio first, under the key in force. */
export async function saveSampleRecords(): Promise<void> {
  await databaseService.savePortfolio(samplePortfolio());
  await databaseService.saveAsset(sampleAsset());
  await databaseService.saveLiability(sampleLiability());
  await databaseService.saveIncome(sampleIncome());
  await databaseService.saveExpense(sampleExpense());
}
