// The order in which item lists are kept: by category code, then by the
// description text, both in code-point order, as the database's binary
// collation sorts them. The repository sorts what it reads this way, and the
// store puts written items into its loaded lists by the same rule, so a list
// is in the same order whether it was read back or merged after a write.

// UTF-16 units order like code points except that surrogates (code points
// above U+FFFF) sort below U+E000..U+FFFF; shifting both ranges fixes that.
function codePointRank(unit: number): number {
  if (unit >= 0xd800 && unit <= 0xdfff) return unit + 0x2000;
  if (unit >= 0xe000) return unit - 0x800;
  return unit;
}

/** Code-point order, as SQLite's binary collation orders UTF-8 text. */
function compareCodePoints(a: string, b: string): number {
  const length = Math.min(a.length, b.length);
  for (let i = 0; i < length; i++) {
    const left = a.charCodeAt(i);
    const right = b.charCodeAt(i);
    if (left !== right) return codePointRank(left) - codePointRank(right);
  }
  return a.length - b.length;
}

/** The order below of two items: negative when `a` comes first, 0 when they tie. */
export function compareItems<T extends { category: string }>(a: T, b: T, descriptionOf: (item: T) => string): number {
  return (
    compareCodePoints(String(a.category), String(b.category)) ||
    compareCodePoints(String(descriptionOf(a)), String(descriptionOf(b)))
  );
}

// Where the first units that differ are both from U+D800 up, the engine's own
// comparison of texts (by UTF-16 unit) and code-point order disagree.
const UNIT_FROM_D800 = /[\ud800-\uffff]/;

/**
 * The order of compareItems, for sorting `items`: compared by the engine
 * where that gives the same order, which it does when no category or
 * description among them holds a unit from U+D800 up.
 */
export function itemComparator<T extends { category: string }>(
  items: readonly T[],
  descriptionOf: (item: T) => string,
): (a: T, b: T) => number {
  const native = items.every(
    (item) => !UNIT_FROM_D800.test(String(item.category)) && !UNIT_FROM_D800.test(String(descriptionOf(item))),
  );
  if (!native) return (a, b) => compareItems(a, b, descriptionOf);
  return (a, b) => {
    const left = String(a.category);
    const right = String(b.category);
    if (left !== right) return left < right ? -1 : 1;
    const first = String(descriptionOf(a));
    const second = String(descriptionOf(b));
    return first < second ? -1 : first > second ? 1 : 0;
  };
}

/**
 * Items by category code, then by plain description (the text of the
 * description column, which descriptionOf gives); ties keep their order (the
 * sort is stable). Sorts in place and returns the list.
 */
export function sortItems<T extends { category: string }>(items: T[], descriptionOf: (item: T) => string): T[] {
  return items.sort((a, b) => compareItems(a, b, descriptionOf));
}

/**
 * `list`, in the order above, with `written` added where a read would give
 * them back: a row just written (or replaced) is stored after every row
 * already there, so each goes after the items it ties with, and the written
 * ones keep the order they were written in among themselves.
 */
export function mergeInOrder<T extends { category: string }>(
  list: readonly T[],
  written: readonly T[],
  descriptionOf: (item: T) => string,
): T[] {
  // The runs of the list between the written items, copied whole.
  const pieces: T[][] = [];
  let from = 0;
  for (const item of sortItems([...written], descriptionOf)) {
    // The first place after every item that does not come after this one.
    let low = from;
    let high = list.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (compareItems(list[middle]!, item, descriptionOf) <= 0) low = middle + 1;
      else high = middle;
    }
    pieces.push(list.slice(from, low), [item]);
    from = low;
  }
  pieces.push(list.slice(from));
  return pieces.flat();
}
