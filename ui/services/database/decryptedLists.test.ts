import { beforeEach, describe, expect, it } from 'vitest';

import { keySession } from '../crypto/keySession';
import {
  decryptedListsGeneration,
  forgetDecryptedLists,
  keepList,
  keptList,
  readTicket,
  touchItems,
  touchPortfolio,
  whileTouching,
  type ItemTable,
} from './decryptedLists';

const list = (...ids: string[]) => ids.map((id) => ({ id }));

function keep(table: ItemTable, portfolioId: string, ...ids: string[]): void {
  expect(keepList(table, portfolioId, list(...ids), readTicket(table))).toBe(true);
}

/** Which of the lists (table:portfolio) are kept. */
function keptOf(...lists: string[]): string[] {
  return lists.filter((name) => {
    const [table, portfolioId] = name.split(':') as [ItemTable, string];
    return keptList(table, portfolioId) !== undefined;
  });
}

beforeEach(() => {
  forgetDecryptedLists();
  keep('assets', 'p', 'a1', 'a2');
  keep('assets', 'q', 'a3');
  keep('liabilities', 'p', 'l1');
});

const ALL = ['assets:p', 'assets:q', 'liabilities:p'];

describe('the kept item lists', () => {
  it('answer the list as kept', () => {
    expect(keptList('assets', 'p')).toEqual(list('a1', 'a2'));
    expect(keptList('incomes', 'p')).toBeUndefined();
  });

  it.each([
    [
      'a write into one portfolio drops that list only',
      () => touchItems('assets', ['p']),
      ['assets:q', 'liabilities:p'],
    ],
    [
      'a write of an id drops the list that holds it',
      () => touchItems('assets', [], ['a3']),
      ['assets:p', 'liabilities:p'],
    ],
    ['an item moved into another portfolio drops both', () => touchItems('assets', ['q'], ['a1']), ['liabilities:p']],
    ['an id no list holds drops nothing', () => touchItems('assets', [], ['elsewhere']), ALL],
    ['a write of one kind leaves the others', () => touchItems('incomes', ['p'], ['a1']), ALL],
    ['a portfolio deleted or replaced drops each of its kinds', () => touchPortfolio('p'), ['assets:q']],
    ['forgetting drops everything', () => forgetDecryptedLists(), []],
    ['the key session opening drops everything', () => keySession.open('ab'.repeat(32)), []],
    ['the key session closing drops everything', () => keySession.close(), []],
  ])('%s', (_case, write, left) => {
    write();
    expect(keptOf(...ALL)).toEqual(left);
  });

  it.each([
    ['a write of its table began or ended', (table: ItemTable) => touchItems(table, ['elsewhere'])],
    ['the lists were forgotten', () => forgetDecryptedLists()],
  ])('keep no read that ran while %s', (_case, meanwhile) => {
    const ticket = readTicket('incomes');
    meanwhile('incomes');
    expect(keepList('incomes', 'p', list('i1'), ticket)).toBe(false);
    expect(keptList('incomes', 'p')).toBeUndefined();
  });

  it('keep a read that ran while another table was written', () => {
    const ticket = readTicket('incomes');
    touchItems('expenses', ['p']);
    expect(keepList('incomes', 'p', list('i1'), ticket)).toBe(true);
  });

  it('are touched before and after a write, also one that fails', async () => {
    let touches = 0;
    const failing = whileTouching(
      () => (touches += 1),
      () => Promise.reject(new Error('disk full')),
    );
    await expect(failing).rejects.toThrow('disk full');
    expect(touches).toBe(2);
  });

  it('change their generation when forgotten', () => {
    const before = decryptedListsGeneration();
    forgetDecryptedLists();
    expect(decryptedListsGeneration()).not.toBe(before);
  });
});
