import { describe, expect, it, vi } from 'vitest';

import { runBulkSave, type BulkSaveEntry } from './bulkSave';

interface Item {
  id: string;
  portfolioId: string;
  name: string;
  createdAt: Date;
  updatedAt: Date;
}

const failing = (ids: readonly string[]) => (key: string) =>
  ids.includes(key) ? Promise.reject(new Error(`no ${key}`)) : Promise.resolve();

function actionsFailingOn(keys: readonly string[] = []) {
  const fail = failing(keys);
  return {
    // One write for every new record: refused as a whole when any one is.
    addMany: vi.fn((records: Omit<Item, 'id' | 'createdAt' | 'updatedAt'>[]) =>
      Promise.all(records.map((record) => fail(record.name))),
    ),
    update: vi.fn((id: string) => fail(id)),
    remove: vi.fn((id: string) => fail(id)),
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
      'edit mode, the deletion fails',
      true,
      EDIT_ENTRIES,
      ['c'],
      { success: false, created: 0, updated: 3, deleted: 0, error: 'Failed to update 1 of 4 assets', carriedOut: [true, true, true, false] },
    ],
    [
      'edit mode, an addition and an update fail',
      true,
      EDIT_ENTRIES,
      ['new', 'b'],
      { success: false, created: 0, updated: 1, deleted: 1, error: 'Failed to update 2 of 4 assets', carriedOut: [false, true, false, true] },
    ],
    ['create mode, all succeed', false, [{ name: 'x' }, { name: 'y' }], [], { success: true, created: 2, updated: 0, deleted: 0 }],
    [
      'create mode, one refused: the one write of all new records fails',
      false,
      [{ name: 'x' }, { name: 'y' }, { name: 'z' }],
      ['y'],
      { success: false, created: 0, updated: 0, deleted: 0, error: 'Failed to create 3 of 3 assets', carriedOut: [false, false, false] },
    ],
    ['edit mode, nothing to do', true, [], [], { success: true, created: 0, updated: 0, deleted: 0 }],
  ] as const)('%s', async (_case, isEditMode, entries, failOn, expected) => {
    const actions = actionsFailingOn(failOn);
    const result = await runBulkSave<Item>({ entries, isEditMode, portfolioId: 'p1', actions, pluralNoun: 'assets' });
    expect(result).toEqual(expected);
  });

  it('writes every record into the current portfolio and sends the id only as the key', async () => {
    const actions = actionsFailingOn();
    await runBulkSave<Item>({ entries: EDIT_ENTRIES, isEditMode: true, portfolioId: 'p1', actions, pluralNoun: 'assets' });
    expect(actions.addMany).toHaveBeenCalledWith([{ name: 'new', portfolioId: 'p1' }]);
    expect(actions.update).toHaveBeenCalledWith('a', { name: 'first', portfolioId: 'p1' });
    expect(actions.remove).toHaveBeenCalledWith('c');
  });

  // Guards against a bulk save that creates its records one by one, each re-reading the whole list.
  it('creates every new record of a grid in one call', async () => {
    const actions = actionsFailingOn();
    const entries = Array.from({ length: 500 }, (_, i) => ({ name: `row ${i}` }));
    expect(await runBulkSave<Item>({ entries, isEditMode: false, portfolioId: 'p1', actions, pluralNoun: 'assets' })).toMatchObject({ success: true, created: 500 });
    expect(actions.addMany).toHaveBeenCalledTimes(1);
    expect(actions.addMany.mock.calls[0]![0]).toHaveLength(500);
  });

  it('starts every operation before any has settled', async () => {
    let release: () => void = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const started: string[] = [];
    const wait = (key: string) => {
      started.push(key);
      return gate;
    };
    const saving = runBulkSave<Item>({
      entries: EDIT_ENTRIES,
      isEditMode: true,
      portfolioId: 'p1',
      actions: { addMany: (records) => wait(records.map((record) => record.name).join()), update: wait, remove: wait },
      pluralNoun: 'assets',
    });
    expect(started).toEqual(['a', 'b', 'c', 'new']);
    release();
    expect((await saving).success).toBe(true);
  });

  it('refuses without a current portfolio and touches nothing', async () => {
    const actions = actionsFailingOn();
    const result = await runBulkSave<Item>({ entries: EDIT_ENTRIES, isEditMode: true, portfolioId: undefined, actions, pluralNoun: 'assets' });
    expect(result).toEqual({ success: false, created: 0, updated: 0, deleted: 0, error: 'No portfolio selected' });
    expect(actions.addMany).not.toHaveBeenCalled();
  });

  it.each([
    ['with its message', new Error('bad list'), 'bad list'],
    ['without a message', 'plain', 'Unknown error'],
  ])('answers an unexpected failure %s and logs it', async (_case, thrown, message) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const entries = {
      map: () => {
        throw thrown;
      },
      length: 1,
    } as unknown as BulkSaveEntry<Item>[];
    const result = await runBulkSave<Item>({ entries, isEditMode: false, portfolioId: 'p1', actions: actionsFailingOn(), pluralNoun: 'assets' });
    expect(result).toEqual({ success: false, created: 0, updated: 0, deleted: 0, error: message });
    expect(log).toHaveBeenCalledWith('Bulk save failed:', thrown);
    log.mockRestore();
  });
});
