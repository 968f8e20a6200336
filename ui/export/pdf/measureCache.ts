// The table facility measures every cell, and every word of it, several times
// over while it sizes columns, wraps cells and aligns text, and asks for the
// font list on every cell. In a report of thousands of rows the same words and
// amounts recur all the time, so one document remembers what it measured: a
// width depends only on the font, the character spacing and the text, and the
// report adds no font after it starts.

import type { jsPDF } from 'jspdf';

import { breakParagraph, needsOwnLineBreaking } from './lineBreaks';
import { hasRightToLeft } from './rightToLeftPasses';

type UnitWidth = jsPDF['getStringUnitWidth'];
type SplitText = jsPDF['splitTextToSize'];

/** Widths by font and text; the font's metrics decide them. */
function widthTable(): (font: object, text: string, measure: () => number) => number {
  const tables = new WeakMap<object, Map<string, number>>();
  return (font, text, measure) => {
    let known = tables.get(font);
    if (!known) tables.set(font, (known = new Map<string, number>()));
    let width = known.get(text);
    if (width === undefined) {
      width = measure();
      known.set(text, width);
    }
    return width;
  };
}

const hasOptionsBut = (options: Record<string, unknown> | undefined, allowed: string): boolean =>
  !!options && Object.keys(options).some((name) => name !== allowed);

export function cacheTextMeasures(doc: jsPDF): void {
  const unitWidth: UnitWidth = doc.getStringUnitWidth.bind(doc);
  const unitWidths = widthTable();
  // The writer's sum of the character widths, without the Arabic shaping it
  // runs on every text first: an identity for text without right-to-left
  // letters, in the standard faces as in an embedded font (whose widths are
  // its glyphs', summed the same way).
  const charWidthSum = (text: string): number =>
    (doc.getCharWidthsArray(text) as number[]).reduce((sum, each) => sum + each, 0);
  const hasMetrics = (font: ReturnType<jsPDF['getFont']>): boolean => {
    const metadata = font.metadata as { Unicode?: unknown; widthOfString?: unknown };
    return !!metadata.Unicode && typeof metadata.widthOfString !== 'function';
  };
  const summable = (font: ReturnType<jsPDF['getFont']>, text: string): boolean =>
    hasMetrics(font) || !hasRightToLeft(text);
  doc.getStringUnitWidth = (text: string, options?: Record<string, unknown>) => {
    // Measures in another font, or with spaced-out characters, are rare: not kept.
    if (typeof text !== 'string' || hasOptionsBut(options, '') || doc.getCharSpace()) return unitWidth(text, options);
    const font = doc.getFont();
    return unitWidths(font, text, () => (summable(font, text) ? charWidthSum(text) : unitWidth(text)));
  };

  const split: SplitText = doc.splitTextToSize.bind(doc);
  const wordWidths = widthTable();
  // The writer's own line breaking, word by word with the same sums, for the
  // common case of paragraphs that fit on one line; any other case is its own.
  const singleLines = (text: unknown, maxLength: number, options?: { fontSize?: number }): string[] | undefined => {
    if (hasOptionsBut(options, 'fontSize')) return undefined;
    const font = doc.getFont();
    const paragraphs: unknown[] = Array.isArray(text) ? text : String(text).split(/\r?\n/);
    if (paragraphs.some((paragraph) => typeof paragraph !== 'string' || !summable(font, paragraph))) return undefined;
    const fontSize = options?.fontSize || doc.getFontSize();
    const limit = (1.0 * doc.internal.scaleFactor * maxLength) / fontSize;
    const width = (word: string): number => wordWidths(font, word, () => charWidthSum(word));
    const space = width(' ');
    for (const paragraph of paragraphs) {
      if (typeof paragraph !== 'string') return undefined;
      let lineLength = 0;
      let separator = 0;
      for (const word of paragraph.split(' ')) {
        const wordLength = width(word);
        if (lineLength + separator + wordLength > limit) return undefined;
        lineLength += separator + wordLength;
        separator = space;
      }
    }
    return [...(paragraphs as string[])];
  };
  // Text in other scripts breaks between its words, each measured as drawn.
  const ownLines = (text: unknown, maxLength: number, options?: { fontSize?: number }): string[] | undefined => {
    const given: unknown[] = Array.isArray(text) ? text : [text];
    if (hasOptionsBut(options, 'fontSize') || !given.every((each) => typeof each === 'string')) return undefined;
    const paragraphs = given.flatMap((each) => each.split(/\r?\n/));
    if (!paragraphs.some(needsOwnLineBreaking)) return undefined;
    const fontSize = options?.fontSize || doc.getFontSize();
    const limit = (1.0 * doc.internal.scaleFactor * maxLength) / fontSize;
    return paragraphs.flatMap((paragraph) =>
      breakParagraph(paragraph, limit, (piece) => doc.getStringUnitWidth(piece)),
    );
  };
  doc.splitTextToSize = (text: string, maxLength: number, options?: { fontSize?: number }): string[] =>
    ownLines(text, maxLength, options) ??
    singleLines(text, maxLength, options) ??
    (split(text, maxLength, options) as string[]);

  const fonts = doc.getFontList();
  doc.getFontList = () => fonts;
}
