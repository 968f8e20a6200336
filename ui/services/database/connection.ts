// The page's one database connection. Every
// statement goes through the host's SQL service, which answers values by
// their stored type (an encrypted amount arrives as text, a plain one as a
// number).

import { invoke, invokeForBytes } from '../bridge';
import { forgetDecryptedLists } from './decryptedLists';

export const DATABASE_URL = 'sqlite:ridgeward.db';

export type SqlValue = string | number | null;
export type SqlRow = Record<string, SqlValue>;

/** What a statement changed: the rows it inserted, updated or deleted. */
export interface ExecuteResult {
  rowsAffected: number;
}

export interface Statements {
  /** Runs a statement. */
  execute(query: string, values?: readonly SqlValue[]): Promise<ExecuteResult>;
  /** Runs a query; rows keyed by column name, in table order for SELECT *. */
  select<T extends object = SqlRow>(query: string, values?: readonly SqlValue[]): Promise<T[]>;
  /** Runs a query; its rows as bytes (packedRows.ts reads them). */
  selectPacked(query: string, values?: readonly SqlValue[]): Promise<Uint8Array>;
}

export interface Connection extends Statements {
  /** The handle that the SQL service answered on load. */
  readonly db: string;
}

// While a transaction runs, statements from other callers wait for it: the
// SQL service runs statements per database as they arrive, so an outside
// write would otherwise land inside the transaction and share its rollback.
// Each waiter re-checks and then sends (or claims the slot) in the same turn,
// so two callers released together cannot both go ahead; and a transaction
// lets statements already sent finish first, since requests in flight
// together may arrive in either order.
let transactionDone: Promise<void> | null = null;
const inFlight = new Set<Promise<unknown>>();

function tracked<T>(sent: Promise<T>): Promise<T> {
  inFlight.add(sent);
  const settle = () => inFlight.delete(sent);
  sent.then(settle, settle);
  return sent;
}

function directStatements(db: string): Statements {
  return {
    async execute(query, values = []) {
      const { rowsAffected } = await invoke('plugin:sql|execute', { db, query, values });
      return { rowsAffected };
    },
    select<T extends object>(query: string, values: readonly SqlValue[] = []) {
      // The query decides the rows' shape; its caller names it.
      return invoke('plugin:sql|select', { db, query, values }) as Promise<T[]>;
    },
    selectPacked(query, values = []) {
      return invokeForBytes('plugin:sql|select_packed', { db, query, values });
    },
  };
}

function gatedConnection(db: string): Connection {
  const direct = directStatements(db);
  return {
    db,
    async execute(query, values) {
      while (transactionDone) await transactionDone;
      return tracked(direct.execute(query, values));
    },
    async select<T extends object>(query: string, values?: readonly SqlValue[]) {
      while (transactionDone) await transactionDone;
      return tracked(direct.select<T>(query, values));
    },
    async selectPacked(query, values) {
      while (transactionDone) await transactionDone;
      return tracked(direct.selectPacked(query, values));
    },
  };
}

/**
 * Runs `work` inside "BEGIN IMMEDIATE" ... "COMMIT"; any failure (of the work
 * or of the commit) rolls back and rejects with that failure. Statements of
 * other callers wait until the transaction has ended. The write lock is taken
 * at the start, where a lock held by another program is waited for; a
 * transaction that had read first and then met it would fail at once.
 */
export async function inTransaction<T>(connection: Connection, work: (tx: Statements) => Promise<T>): Promise<T> {
  while (transactionDone) await transactionDone;
  let finish!: () => void;
  transactionDone = new Promise((resolve) => (finish = resolve));
  const tx = directStatements(connection.db);
  try {
    await Promise.allSettled(inFlight);
    await tx.execute('BEGIN IMMEDIATE');
    try {
      const result = await work(tx);
      await tx.execute('COMMIT');
      return result;
    } catch (failure) {
      // The original failure is what the caller needs; a failing ROLLBACK
      // means SQLite has already ended the transaction itself.
      await tx.execute('ROLLBACK').catch(() => undefined);
      throw failure;
    }
  } finally {
    transactionDone = null;
    finish();
  }
}

let connection: Promise<Connection> | null = null;

async function openConnection(): Promise<Connection> {
  const db = await invoke('plugin:sql|load', { db: DATABASE_URL });
  const opened = gatedConnection(db);
  await opened.execute('PRAGMA foreign_keys = ON');
  return opened;
}

/** The open connection, loaded on first use. */
export function getDatabase(): Promise<Connection> {
  if (!connection) {
    const opening = openConnection();
    connection = opening;
    opening.catch(() => {
      if (connection === opening) connection = null;
    });
  }
  return connection;
}

/**
 * Closes every database the SQL service holds and forgets the connection and
 * the item lists kept from it; the key session is the lock's to close.
 */
export async function closeDatabase(): Promise<void> {
  forgetDecryptedLists();
  if (!connection) return;
  const open = connection;
  try {
    await open.catch(() => undefined);
    await invoke('plugin:sql|close', {});
  } finally {
    if (connection === open) connection = null;
    forgetDecryptedLists();
  }
}
