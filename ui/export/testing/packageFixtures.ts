// Records and a hand-made package writer for the package tests. The writer
// uses node's own crypto and fflate directly, never the module under test,
// so that a test can build what another installation might write.

import { createCipheriv, createHmac, pbkdf2Sync, randomBytes } from 'node:crypto';

import { zipSync, unzipSync, strFromU8, strToU8, type Zippable } from 'fflate';

import type { Asset, Expense, Income, Liability, Portfolio } from '../../shared/domain';

// The fixed checksum keys every build uses (see the README's build settings).
export const SINGLE_KEY = 'ridgeward-pkg-v1-sig';
export const BULK_KEY = 'ridgeward-backup-v1-check';

export const PASSWORD = 'Harbor-Lights-2026';

let counter = 0;
/** Distinct, valid version-4 UUIDs that are stable between runs. */
function uuid(): string {
  counter += 1;
  return `00000000-0000-4000-8000-${counter.toString(16).padStart(12, '0')}`;
}

const CREATED = new Date('2026-01-05T09:30:00.000Z');
const UPDATED = new Date('2026-03-01T18:45:12.345Z');

function makePortfolio(name: string, overrides: Partial<Portfolio> = {}): Portfolio {
  return {
    id: uuid(),
    name,
    description: 'Household balance sheet',
    baseCurrency: 'USD',
    ownerName: 'Dana Whitfield',
    isActive: true,
    isLocked: false,
    createdAt: CREATED,
    updatedAt: UPDATED,
    asOfDate: new Date('2026-02-28T00:00:00.000Z'),
    isImported: false,
    philanthropyPercent: 4.5,
    philanthropyUpdatedAt: UPDATED,
    ...overrides,
  };
}

export function makeAsset(portfolioId: string, index = 0): Asset {
  return {
    id: uuid(),
    portfolioId,
    description: `Brokerage account ${index} — €/¥ ✓`,
    category: 'STOCKS',
    assetType: 'ETF',
    liquidity: 'LIQUID',
    cost: 12_000.5,
    annualIncome: -250,
    marketValue: 15_432.25 + index,
    currency: 'EUR',
    notes: 'Rebalanced in February',
    createdAt: CREATED,
    updatedAt: UPDATED,
  };
}

export function makeLiability(portfolioId: string): Liability {
  return {
    id: uuid(),
    portfolioId,
    name: 'Mortgage',
    category: 'MORTGAGES',
    currentBalance: 210_000,
    originalBalance: 300_000,
    currency: 'USD',
    interestRate: 3.1,
    interestType: 'FIXED',
    monthlyPayment: 1_450,
    maturityDate: new Date('2041-06-01T00:00:00.000Z'),
    createdAt: CREATED,
    updatedAt: UPDATED,
  };
}

export function makeIncome(portfolioId: string): Income {
  return {
    id: uuid(),
    portfolioId,
    name: 'Salary',
    category: 'SALARY',
    amount: 8_200,
    currency: 'USD',
    frequency: 'MONTHLY',
    isTaxable: true,
    startDate: new Date('2025-09-01T00:00:00.000Z'),
    createdAt: CREATED,
    updatedAt: UPDATED,
  };
}

export function makeExpense(portfolioId: string): Expense {
  return {
    id: uuid(),
    portfolioId,
    name: 'Groceries',
    category: 'FOOD',
    amount: 900,
    currency: 'USD',
    frequency: 'MONTHLY',
    isDiscretionary: false,
    isDeductible: false,
    createdAt: CREATED,
    updatedAt: UPDATED,
  };
}

export interface Bundle {
  portfolio: Portfolio;
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
}

export function makeBundle(name: string, assetCount = 2): Bundle {
  const portfolio = makePortfolio(name);
  return {
    portfolio,
    assets: Array.from({ length: assetCount }, (_, index) => makeAsset(portfolio.id, index)),
    liabilities: [makeLiability(portfolio.id)],
    incomes: [makeIncome(portfolio.id)],
    expenses: [makeExpense(portfolio.id), makeExpense(portfolio.id)],
  };
}

export function hmacHex(key: string, message: string): string {
  return createHmac('sha256', key).update(message, 'utf8').digest('hex');
}

export interface HandMadeEntries {
  metadata?: string;
  data?: string;
  salt?: string;
  iv?: string;
}

/** Encrypts plaintext the way the format says, with node's crypto. */
export function sealByHand(
  plaintext: string | Uint8Array,
  password = PASSWORD,
): Required<Omit<HandMadeEntries, 'metadata'>> {
  const salt = randomBytes(16);
  const iv = randomBytes(16);
  const key = pbkdf2Sync(password, salt, 100_000, 32, 'sha256');
  const cipher = createCipheriv('aes-256-cbc', key, iv);
  const bytes = typeof plaintext === 'string' ? Buffer.from(plaintext, 'utf8') : plaintext;
  const ciphertext = Buffer.concat([cipher.update(bytes), cipher.final()]);
  return { data: ciphertext.toString('base64'), salt: salt.toString('base64'), iv: iv.toString('base64') };
}

const ENTRY_FILES: Record<keyof HandMadeEntries, string> = {
  metadata: 'metadata.json',
  data: 'data.enc',
  salt: 'salt.txt',
  iv: 'iv.txt',
};

/** An archive with the given entries in the given order, deflated unless told otherwise. */
export function zipByHand(
  entries: HandMadeEntries,
  order: ReadonlyArray<keyof HandMadeEntries> = ['iv', 'data', 'metadata', 'salt'],
  level: 0 | 6 = 6,
): string {
  const zippable: Zippable = {};
  for (const name of order) {
    const text = entries[name];
    if (text !== undefined) zippable[ENTRY_FILES[name]] = [strToU8(text), { level }];
  }
  return Buffer.from(zipSync(zippable)).toString('base64');
}

/** The four entries of an archive as text. */
export function unzipToEntries(archiveBase64: string): HandMadeEntries {
  const files = unzipSync(Buffer.from(archiveBase64, 'base64'));
  const read = (name: string) => (files[name] ? strFromU8(files[name]) : undefined);
  return { metadata: read('metadata.json'), data: read('data.enc'), salt: read('salt.txt'), iv: read('iv.txt') };
}

/** The same archive with its metadata.json replaced by `edit` of the parsed original. */
export function editMetadata(
  archiveBase64: string,
  edit: (metadata: Record<string, unknown>) => Record<string, unknown>,
): string {
  const entries = unzipToEntries(archiveBase64);
  const metadata = edit(JSON.parse(entries.metadata ?? '{}') as Record<string, unknown>);
  return zipByHand({ ...entries, metadata: JSON.stringify(metadata, null, 2) }, ['metadata', 'data', 'salt', 'iv'], 0);
}

/** The same archive without some of its entries. */
export function dropEntries(archiveBase64: string, ...names: Array<keyof HandMadeEntries>): string {
  const entries = unzipToEntries(archiveBase64);
  for (const name of names) delete entries[name];
  return zipByHand(entries, ['metadata', 'data', 'salt', 'iv'], 0);
}
