// Figures derived from item lists, remembered for the very lists they were
// derived from. Records are replaced, never changed in place, so lists that
// hold the same item objects in the same order hold the same items: a
// portfolio shown again with the lists it was shown with (a switch back, or
// to one read ahead) finds its figures without another pass over its items.
// A remembered value is held weakly by the first item of its lists, so it
// lives no longer than the items it was derived from.

type Lists = readonly (readonly object[])[];

interface Remembered<I, V> {
  lists: Lists;
  inputs: I;
  value: V;
}

export interface ListMemo<I, V> {
  /**
   * The value remembered for lists holding the same items in the same order
   * and equal other inputs; else `derive()`, which is remembered instead.
   */
  valueFor(lists: Lists, inputs: I, derive: () => V): V;
}

function firstItem(lists: Lists): object | undefined {
  for (const list of lists) if (list.length > 0) return list[0];
  return undefined;
}

function sameItems(a: readonly object[], b: readonly object[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function sameLists(a: Lists, b: Lists): boolean {
  return a.length === b.length && a.every((list, i) => sameItems(list, b[i]!));
}

export function listMemo<I, V>(sameInputs: (a: I, b: I) => boolean): ListMemo<I, V> {
  const remembered = new WeakMap<object, Remembered<I, V>>();
  return {
    valueFor(lists, inputs, derive) {
      const key = firstItem(lists);
      // Without items there is nothing to hold the value by, and little to derive.
      if (key === undefined) return derive();
      const found = remembered.get(key);
      if (found && sameInputs(found.inputs, inputs) && sameLists(found.lists, lists)) return found.value;
      const value = derive();
      // Copies: a caller's array may be changed later, the items in it may not.
      remembered.set(key, { lists: lists.map((list) => [...list]), inputs, value });
      return value;
    },
  };
}
