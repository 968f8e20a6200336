// A record page's bulk save: hands every entry a grid editor gives over to
// the store as one batch, written in one transaction, and answers with the
// counts. All or nothing: when any entry fails, nothing is stored and the
// grid keeps every row for another try.

import { logger } from '../logger';

export interface BulkSaveResult {
  success: boolean;
  created: number;
  updated: number;
  deleted: number;
  error?: string;
  /** Per entry, in the order given: whether its operation was carried out (a handler that may store part). */
  carriedOut?: boolean[];
}

type StoredFields = 'id' | 'createdAt' | 'updatedAt' | 'portfolioId';

/** A record as a grid builds it, with `id` when it edits a stored one. */
export type BulkSaveRecord<T> = Omit<T, StoredFields> & { id?: string; portfolioId?: string };
/** Edit mode only: the stored record to delete. */
export interface BulkDeletion {
  id: string;
  isMarkedForDeletion: true;
}
export type BulkSaveEntry<T> = BulkSaveRecord<T> | BulkDeletion;

function isDeletion<T>(entry: BulkSaveEntry<T>): entry is BulkDeletion {
  return 'isMarkedForDeletion' in entry && entry.isMarkedForDeletion === true;
}

type NewRecord<T> = Omit<T, 'id' | 'createdAt' | 'updatedAt'>;

/** One save's changes of one kind, as the store's batch action takes them. */
export interface BulkBatch<T> {
  add: NewRecord<T>[];
  update: { id: string; changes: Partial<T> }[];
  remove: string[];
}

export interface BulkSaveActions<T> {
  /** Writes the whole batch at once, all or nothing. */
  saveBatch: (batch: BulkBatch<T>) => Promise<unknown>;
}

export interface BulkSaveRequest<T> {
  entries: readonly BulkSaveEntry<T>[];
  isEditMode: boolean;
  /** The current portfolio's id; none when no portfolio is current. */
  portfolioId: string | undefined;
  actions: BulkSaveActions<T>;
  /** Plural word of the kind for the failure text, e.g. "assets". */
  pluralNoun: string;
}

const failed = (error: string): BulkSaveResult => ({ success: false, created: 0, updated: 0, deleted: 0, error });

/** The entries as one batch; a deletion outside edit mode has nothing to delete and refuses the batch. */
function batchOf<T>({ entries, isEditMode }: BulkSaveRequest<T>, portfolioId: string): BulkBatch<T> {
  const batch: BulkBatch<T> = { add: [], update: [], remove: [] };
  for (const entry of entries) {
    if (isDeletion(entry)) {
      if (!isEditMode) throw new Error('Nothing to delete while creating');
      batch.remove.push(entry.id);
      continue;
    }
    const { id, ...fields } = entry;
    const record = { ...fields, portfolioId };
    if (isEditMode && id) batch.update.push({ id, changes: record as unknown as Partial<T> });
    else batch.add.push(record as unknown as NewRecord<T>);
  }
  return batch;
}

export async function runBulkSave<T>(request: BulkSaveRequest<T>): Promise<BulkSaveResult> {
  const { portfolioId, isEditMode, entries, pluralNoun, actions } = request;
  if (!portfolioId) return failed('No portfolio selected');
  let batch: BulkBatch<T>;
  try {
    batch = batchOf(request, portfolioId);
  } catch (failure) {
    logger.error('Bulk save failed:', failure);
    return failed((failure instanceof Error && failure.message) || 'Unknown error');
  }
  try {
    await actions.saveBatch(batch);
  } catch (failure) {
    // Nothing of the batch was stored, so every entry counts as failed.
    logger.error('Bulk save failed:', failure);
    const total = entries.length;
    const verb = isEditMode ? 'update' : 'create';
    return failed(`Failed to ${verb} ${total} of ${total} ${pluralNoun}`);
  }
  return isEditMode
    ? { success: true, created: 0, updated: batch.update.length + batch.add.length, deleted: batch.remove.length }
    : { success: true, created: batch.add.length, updated: 0, deleted: 0 };
}
