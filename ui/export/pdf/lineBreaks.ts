// Line breaking for text in scripts the writer's own breaking gets wrong: it
// breaks at ASCII spaces only and measures each character alone, so Arabic
// (whose joined, shaped forms are narrower than its letters alone) looked too
// wide for columns sized to its drawn width and was cut mid-word, and text
// without spaces (Chinese, Japanese, Thai) had no break at all but mid-word.
// Here lines break between words as the platform's word segmentation finds
// them (dictionary-based for Thai), each word measured as drawn; only a word
// wider than a whole line is split, and then between the characters a
// reader sees (grapheme clusters), never inside one.

/** Text beyond Latin, Greek, Cyrillic and Armenian: the writer's own breaking stays for those. */
const COMPLEX =
  /[^\p{Script=Common}\p{Script=Inherited}\p{Script=Latin}\p{Script=Greek}\p{Script=Cyrillic}\p{Script=Armenian}]/u;

export function needsOwnLineBreaking(text: string): boolean {
  return COMPLEX.test(text);
}

const words = new Intl.Segmenter(undefined, { granularity: 'word' });
const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });

/** The pieces a line may end after: each word with the spaces and punctuation that follow it. */
function breakUnits(paragraph: string): string[] {
  const units: string[] = [];
  for (const { segment, isWordLike } of words.segment(paragraph)) {
    const attaches = units.length > 0 && (!isWordLike || /^\s/u.test(segment)) && !/\s$/u.test(units.at(-1)!);
    if (attaches) units[units.length - 1] += segment;
    else units.push(segment);
  }
  return units;
}

/**
 * The paragraph's lines no wider than `limit`, each piece measured by
 * `width` (in the limit's units); a line's trailing spaces do not count.
 */
export function breakParagraph(paragraph: string, limit: number, width: (text: string) => number): string[] {
  const lines: string[] = [];
  let line = '';
  let lineWidth = 0;
  const push = (piece: string) => {
    const shown = piece.trimEnd();
    if (line && lineWidth + width(shown) > limit) {
      lines.push(line.trimEnd());
      line = '';
      lineWidth = 0;
    }
    if (!line && width(shown) > limit) {
      // A word wider than a whole line: as many clusters as fit on each.
      for (const { segment } of graphemes.segment(piece)) {
        if (line && lineWidth + width(segment.trimEnd()) > limit) {
          lines.push(line.trimEnd());
          line = '';
          lineWidth = 0;
        }
        line += segment;
        lineWidth += width(segment);
      }
      return;
    }
    line += piece;
    lineWidth += width(piece);
  };
  for (const unit of breakUnits(paragraph)) push(unit);
  lines.push(line.trimEnd());
  return lines;
}
