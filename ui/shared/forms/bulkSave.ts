// A record page's bulk save: carries out every entry a grid editor hands over
// at once and answers with the counts. The new records go in one write, all
// or nothing; each update and deletion is its own, and no failure stops the
// others.

import { logger } from '../logger';

export interface BulkSaveResult {
  success: boolean;
  created: number;
  updated: number;
  deleted: number;
  error?: string;
  /** Per entry, in the order given: whether its operation was carried out. */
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

export interface BulkSaveActions<T> {
  /** Creates every new record in one write. */
  addMany: (records: Omit<T, 'id' | 'createdAt' | 'updatedAt'>[]) => Promise<unknown>;
  update: (id: string, changes: Partial<T>) => Promise<unknown>;
  remove: (id: string) => Promise<unknown>;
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

type Outcome = 'saved' | 'deleted';

const failed = (error: string): BulkSaveResult => ({ success: false, created: 0, updated: 0, deleted: 0, error });

type NewRecord<T> = Omit<T, 'id' | 'createdAt' | 'updatedAt'>;

/** Each entry's operation, started at once; the new records share one write. */
function carryOutAll<T>(request: BulkSaveRequest<T>, portfolioId: string): Promise<PromiseSettledResult<Outcome>[]> {
  const { actions, isEditMode, entries } = request;
  const created: NewRecord<T>[] = [];
  const operations = entries.map((entry): Promise<Outcome> | 'create' => {
    if (isDeletion(entry)) {
      return isEditMode ? actions.remove(entry.id).then(() => 'deleted') : Promise.reject(new Error('Nothing to create'));
    }
    const { id, ...fields } = entry;
    const record = { ...fields, portfolioId } as unknown as NewRecord<T>;
    if (isEditMode && id) return actions.update(id, record as Partial<T>).then(() => 'saved');
    created.push(record);
    return 'create';
  });
  const creation = created.length > 0 ? actions.addMany(created).then((): Outcome => 'saved') : undefined;
  return Promise.allSettled(operations.map((operation) => (operation === 'create' ? creation! : operation)));
}

export async function runBulkSave<T>(request: BulkSaveRequest<T>): Promise<BulkSaveResult> {
  const { portfolioId, isEditMode, entries, pluralNoun } = request;
  if (!portfolioId) return failed('No portfolio selected');
  try {
    const outcomes = await carryOutAll(request, portfolioId);
    const count = (outcome: Outcome) =>
      outcomes.filter((settled) => settled.status === 'fulfilled' && settled.value === outcome).length;
    const failures = outcomes.filter((settled) => settled.status === 'rejected').length;
    const total = entries.length;
    const carriedOut = outcomes.map((settled) => settled.status === 'fulfilled');
    if (isEditMode) {
      const result = { created: 0, updated: count('saved'), deleted: count('deleted') };
      return failures === 0
        ? { success: true, ...result }
        : { success: false, ...result, error: `Failed to update ${failures} of ${total} ${pluralNoun}`, carriedOut };
    }
    const created = total - failures;
    return failures === 0
      ? { success: true, created, updated: 0, deleted: 0 }
      : {
          success: false,
          created,
          updated: 0,
          deleted: 0,
          error: `Failed to create ${failures} of ${total} ${pluralNoun}`,
          carriedOut,
        };
  } catch (failure) {
    logger.error('Bulk save failed:', failure);
    return failed((failure instanceof Error && failure.message) || 'Unknown error');
  }
}
