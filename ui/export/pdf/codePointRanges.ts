// Unicode ranges as font packages write them for CSS ("U+4e00-4e3f,U+3001").

export type CodePointRange = readonly [first: number, last: number];

/** The ranges of a CSS `unicode-range` list, in its order. */
export function codePointRanges(list: string): CodePointRange[] {
  return list.split(',').map((entry) => {
    const [first, last = first] = entry.trim().replace(/^U\+/i, '').split('-');
    return [parseInt(first!, 16), parseInt(last!, 16)] as const;
  });
}

export function inRanges(ranges: readonly CodePointRange[], codePoint: number): boolean {
  return ranges.some(([first, last]) => codePoint >= first && codePoint <= last);
}
