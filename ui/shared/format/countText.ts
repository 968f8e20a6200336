// A count with its noun: singular for exactly one, plural otherwise.

/** `count` may come from a file; anything but a number is shown as it stands, with the plural. */
export const countOf = (count: unknown, singular: string, plural: string): string =>
  `${String(count)} ${count === 1 ? singular : plural}`;
