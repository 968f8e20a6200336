// The database's copy of the lock's key material. The lock keeps its values
// in local storage, which the web view writes to disk on its own schedule;
// this copy is written in the transaction that puts the rows under a key, so
// it always names the key that opens them. The lock repairs local storage
// from it when the two differ.

import { getDatabase, type Statements } from './connection';

/** Local-storage key to value, exactly as the lock stores them. */
export type KeyMaterial = Readonly<Record<string, string>>;

export async function writeKeyMaterial(tx: Statements, material: KeyMaterial): Promise<void> {
  const entries = Object.entries(material);
  if (entries.length === 0) return;
  const tuples = entries.map((_entry, index) => `($${index * 2 + 1}, $${index * 2 + 2})`).join(', ');
  await tx.execute(`INSERT OR REPLACE INTO lock_material (key, value) VALUES ${tuples}`, entries.flat());
}

/** The stored copy; empty when none has been written (or the table does not exist yet). */
export async function readKeyMaterial(): Promise<KeyMaterial> {
  const db = await getDatabase();
  const tables = await db.select<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'lock_material'",
  );
  if (tables.length === 0) return {};
  const rows = await db.select<{ key: string; value: string }>('SELECT key, value FROM lock_material');
  return Object.fromEntries(rows.map((row) => [row.key, row.value]));
}
