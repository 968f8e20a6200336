import { describe, expect, it, vi } from 'vitest';

import { runBulkSave, type BulkBatch, type BulkSaveEntry } from './bulkSave';

interface Item {
  id: string;
  portfolioId: string;
  name: string;
  createdAt: Date;
  updatedAt: Date;
}

/** A batch write that is refused as a whole when any of its entries is named in `keys`. */
function actionsFailingOn(keys: readonly string[] = []) {
  return {
    saveBatch: vi.fn(async (batch: BulkBatch<Item>) => {
      const named = [...batch.add.map((record) => record.name), ...batch.update.map(({ id }) => id), ...batch.remove];
      const refused = named.find((key) => keys.includes(key));
      if (refused) throw new Error(`no ${refused}`);
    }),
  };
}

const EDIT_ENTRIES: BulkSaveEntry<Item>[] = [
  { name: 'new' },
  { id: 'a', name: 'first' },
  { id: 'b', name: 'second' },
  { id: 'c', isMarkedForDeletion: true },
];

describe('runBulkSave', () => {
  it.each([
    ['edit mode, all succeed', true, EDIT_ENTRIES, [], { success: true, created: 0, updated: 3, deleted: 1 }],
    [
      'edit mode, the deletion fails: nothing is stored',
      true,
      EDIT_ENTRIES,
      ['c'],
      { success: false, created: 0, updated: 0, deleted: 0, error: 'Failed to update 4 of 4 assets' },
    ],
    [
      'edit mode, an addition fails: nothing is stored',
      true,
      EDIT_ENTRIES,
      ['new'],
      { success: false, created: 0, updated: 0, deleted: 0, error: 'Failed to update 4 of 4 assets' },
    ],
    [
      'create mode, all succeed',
      false,
      [{ name: 'x' }, { name: 'y' }],
      [],
      { success: true, created: 2, updated: 0, deleted: 0 },
    ],
    [
      'create mode, one refused: nothing is stored',
      false,
      [{ name: 'x' }, { name: 'y' }, { name: 'z' }],
      ['y'],
      { success: false, created: 0, updated: 0, deleted: 0, error: 'Failed to create 3 of 3 assets' },
    ],
    ['edit mode, nothing to do', true, [], [], { success: true, created: 0, updated: 0, deleted: 0 }],
  ] as const)('%s', async (_case, isEditMode, entries, failOn, expected) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const actions = actionsFailingOn(failOn);
    const result = await runBulkSave<Item>({ entries, isEditMode, portfolioId: 'p1', actions, pluralNoun: 'assets' });
    expect(result).toEqual(expected);
    log.mockRestore();
  });

  // Guards against a bulk save that sends each update and deletion as its own write.
  it('hands every entry of the grid over in one batch, into the current portfolio, the id only as the key', async () => {
    const actions = actionsFailingOn();
    await runBulkSave<Item>({
      entries: EDIT_ENTRIES,
      isEditMode: true,
      portfolioId: 'p1',
      actions,
      pluralNoun: 'assets',
    });
    expect(actions.saveBatch).toHaveBeenCalledTimes(1);
    expect(actions.saveBatch).toHaveBeenCalledWith({
      add: [{ name: 'new', portfolioId: 'p1' }],
      update: [
        { id: 'a', changes: { name: 'first', portfolioId: 'p1' } },
        { id: 'b', changes: { name: 'second', portfolioId: 'p1' } },
      ],
      remove: ['c'],
    });
  });

  it('creates every new record of a grid in one call', async () => {
    const actions = actionsFailingOn();
    const entries = Array.from({ length: 500 }, (_, i) => ({ name: `row ${i}` }));
    expect(
      await runBulkSave<Item>({ entries, isEditMode: false, portfolioId: 'p1', actions, pluralNoun: 'assets' }),
    ).toMatchObject({ success: true, created: 500 });
    expect(actions.saveBatch).toHaveBeenCalledTimes(1);
    expect(actions.saveBatch.mock.calls[0]![0].add).toHaveLength(500);
  });

  it('refuses a deletion in create mode before anything is written', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const actions = actionsFailingOn();
    const entries: BulkSaveEntry<Item>[] = [{ name: 'x' }, { id: 'c', isMarkedForDeletion: true }];
    const result = await runBulkSave<Item>({
      entries,
      isEditMode: false,
      portfolioId: 'p1',
      actions,
      pluralNoun: 'assets',
    });
    expect(result).toMatchObject({ success: false, created: 0 });
    expect(actions.saveBatch).not.toHaveBeenCalled();
    log.mockRestore();
  });

  it('refuses without a current portfolio and touches nothing', async () => {
    const actions = actionsFailingOn();
    const result = await runBulkSave<Item>({
      entries: EDIT_ENTRIES,
      isEditMode: true,
      portfolioId: undefined,
      actions,
      pluralNoun: 'assets',
    });
    expect(result).toEqual({ success: false, created: 0, updated: 0, deleted: 0, error: 'No portfolio selected' });
    expect(actions.saveBatch).not.toHaveBeenCalled();
  });

  it.each<[string, unknown, string]>([
    ['with its message', new Error('bad list'), 'bad list'],
    ['without a message', 'plain', 'Unknown error'],
  ])('answers an unexpected failure %s and logs it', async (_case, thrown, message) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const entries = {
      [Symbol.iterator]: () => {
        throw thrown;
      },
      length: 1,
    } as unknown as BulkSaveEntry<Item>[];
    const result = await runBulkSave<Item>({
      entries,
      isEditMode: false,
      portfolioId: 'p1',
      actions: actionsFailingOn(),
      pluralNoun: 'assets',
    });
    expect(result).toEqual({ success: false, created: 0, updated: 0, deleted: 0, error: message });
    expect(log).toHaveBeenCalledWith('Bulk save failed:', thrown);
    log.mockRestore();
  });
});
