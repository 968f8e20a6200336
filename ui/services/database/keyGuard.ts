// The check that a write under the session's key goes into data that this key
// still opens. Another copy of the program on the same data (one that set up
// or changed the PIN) leaves other key material in the database; a write
// under the old key would then store values that no PIN reads again. So
// every write that uses the key states the PIN check of its key: a single
// statement writes only while the database's copy of the key material still
// holds that check (inside the statement, no extra round trip), and a
// transaction asks once at its start. A refused write has written nothing.

import { keySession } from '../crypto/keySession';
import { STORAGE_KEYS } from '../keyValue/keyValueStore';
import type { SqlValue, Statements } from './connection';

export const KEY_MATERIAL_CHANGED =
  'The data was changed by another copy of Ridgeward, so nothing was saved. Unlock again to go on.';

/** A write refused because the stored key material is no longer the one of the session's key. */
export class KeyMaterialChangedError extends Error {
  constructor(message = KEY_MATERIAL_CHANGED) {
    super(message);
    this.name = 'KeyMaterialChangedError';
  }
}

const PIN_CHECK = `'${STORAGE_KEYS.PIN_HASH}'`;

/** SQL that holds while the stored PIN check equals the value bound to `placeholder`. */
export function storedCheckIs(placeholder: string): string {
  return `EXISTS (SELECT 1 FROM lock_material WHERE key = ${PIN_CHECK} AND value = ${placeholder})`;
}

/**
 * Refuses unless the stored PIN check is `check` (null: no PIN is stored).
 * One query, meant for the start of a transaction, which then keeps the
 * answer true until it ends.
 */
export async function assertStoredPinCheck(tx: Statements, check: string | null, message?: string): Promise<void> {
  const rows = await tx.select<{ value: string }>(`SELECT value FROM lock_material WHERE key = ${PIN_CHECK}`);
  if ((rows[0]?.value ?? null) !== check) throw new KeyMaterialChangedError(message);
}

// The PIN check comes with the session's key; a session opened without one
// (as tests do) writes unchecked.

/** The start of a transaction that writes under the session's key. */
export async function assertActiveKeyMaterial(tx: Statements): Promise<void> {
  const check = keySession.pinCheck();
  if (check !== null) await assertStoredPinCheck(tx, check);
}

/** One statement under the session's key, in two forms: as it is, and with the check as its last value. */
export interface KeyedStatement {
  plain: string;
  guarded: string;
}

/** Runs a single write under the session's key; when the check no longer holds it changes no row and is refused. */
export async function executeUnderKey(db: Statements, statement: KeyedStatement, values: SqlValue[]): Promise<void> {
  const check = keySession.pinCheck();
  if (check === null) {
    await db.execute(statement.plain, values);
    return;
  }
  const { rowsAffected } = await db.execute(statement.guarded, [...values, check]);
  if (rowsAffected === 0) throw new KeyMaterialChangedError();
}

type Listener = (message: string) => void;
const listeners = new Set<Listener>();

/** Called with the refusal's text whenever a write was refused for changed key material; answers the unsubscribe. */
export function onKeyMaterialChanged(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Tells the listeners (the application asks to unlock again). */
export function reportKeyMaterialChanged(failure: KeyMaterialChangedError): void {
  for (const listener of listeners) listener(failure.message);
}

/**
 * Runs a write that uses the key; a refusal for changed key material is told
 * to the listeners once the write has ended (its transaction rolled back),
 * and rejects the caller as well.
 */
export async function keyedWrite<T>(write: () => Promise<T>): Promise<T> {
  try {
    return await write();
  } catch (failure) {
    if (failure instanceof KeyMaterialChangedError) reportKeyMaterialChanged(failure);
    throw failure;
  }
}
