// What a window's home holds on disk, read and planted with the sqlite3
// program as another program would: the database file, rows stored before
// any PIN, and the values of the lock's key material kept beside the rows.

import { execFileSync } from 'node:child_process';
import { createDecipheriv, createHmac, pbkdf2Sync } from 'node:crypto';
import { join } from 'node:path';

/** The data folder of a home, as the program names it. */
export const dataFolder = (home: string) => join(home, '.local', 'share', 'com.kelvane.ridgeward');
export const database = (home: string) => join(dataFolder(home), 'ridgeward.db');

export function sqlite<T>(home: string, query: string): T[] {
  const output = execFileSync('sqlite3', ['-json', database(home), query], { encoding: 'utf8' });
  return output.trim() ? (JSON.parse(output) as T[]) : [];
}

/** Rows as an older version stored them before any PIN: every value plain. */
export function storePlainRows(home: string, rows: number): void {
  const now = '2026-01-01T00:00:00.000Z';
  const statements = [
    `INSERT INTO portfolios (id, name, description, currency, created_at, updated_at) VALUES ('p1', 'Crash test', 'Kept whole', 'USD', '${now}', '${now}');`,
  ];
  for (let i = 0; i < rows; i++) {
    statements.push(
      `INSERT INTO assets (id, portfolio_id, description, category, liquidity, market_value, currency, notes, created_at, updated_at) VALUES ('a${i}', 'p1', 'Holding ${i}', 'CASH', 'LIQUID', ${1000 + i + 0.25}, 'USD', 'note ${i}', '${now}', '${now}');`,
    );
  }
  execFileSync('sqlite3', [database(home)], { input: `BEGIN;${statements.join('')}COMMIT;` });
}

/** The asset values that storePlainRows stores, as assetValues reads them back. */
export const expectedRows = (rows: number) =>
  Array.from({ length: rows }, (_, i) => [`Holding ${i}`, String(1000 + i + 0.25), `note ${i}`]);

export const lockValue = (home: string, name: string) =>
  sqlite<{ value: string }>(home, `SELECT value FROM lock_material WHERE key = '${name}'`)[0]?.value;

/** The key of a PIN with a salt (base64), as the lock derives it. */
export const pinKey = (pin: string, salt: string) => pbkdf2Sync(pin, Buffer.from(salt, 'base64'), 100000, 32, 'sha256');

const keyOf = (home: string, pin: string) => pinKey(pin, lockValue(home, 'ridgeward_encryption_salt')!);

/** A value as stored encrypted under the key ("iv:cipher", both base64), as plain text. */
export function decryptStored(stored: string, key: Buffer): string {
  const [iv = '', cipher = ''] = stored.split(':');
  const decipher = createDecipheriv('aes-256-cbc', key, Buffer.concat([Buffer.from(iv, 'base64'), Buffer.alloc(4)]));
  return Buffer.concat([decipher.update(Buffer.from(cipher, 'base64')), decipher.final()]).toString('utf8');
}

/** The PINs whose key the database copy of the lock data names (its PIN check is an HMAC under the key). */
export function pinsOfDatabase(home: string, candidates: readonly string[]): string[] {
  const check = lockValue(home, 'ridgeward_pin_hash');
  return candidates.filter(
    (pin) => createHmac('sha256', keyOf(home, pin)).update('ridgeward-pin-check').digest('hex') === check,
  );
}

/** The asset values, plain or decrypted with the PIN and the salt the database keeps beside the rows. */
export function assetValues(home: string, encrypted: boolean, pin: string): string[][] {
  let read = (value: string | number) => String(value);
  if (encrypted) {
    const key = keyOf(home, pin);
    read = (value) => decryptStored(String(value), key);
  }
  const rows = sqlite<Record<string, string | number>>(
    home,
    'SELECT description, market_value, notes FROM assets ORDER BY rowid',
  );
  return rows.map((row) => [read(row.description!), read(row.market_value!), read(row.notes!)]);
}
