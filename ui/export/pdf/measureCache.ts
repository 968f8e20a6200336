// The table facility measures every cell, and every word of it, several times
// over while it sizes columns and aligns text, and asks for the font list on
// every cell. In a report of thousands of rows the same words and amounts
// recur all the time, so one document remembers what it measured: a width
// depends only on the font, the character spacing and the text, and the
// report adds no font after it starts.

import type { jsPDF } from 'jspdf';

type UnitWidth = jsPDF['getStringUnitWidth'];

export function cacheTextMeasures(doc: jsPDF): void {
  const unitWidth: UnitWidth = doc.getStringUnitWidth.bind(doc);
  const widths = new Map<string, Map<string, number>>();
  doc.getStringUnitWidth = (text, options) => {
    // Measures of another font or size than the current one are rare: not kept.
    if (typeof text !== 'string' || (options && Object.keys(options).length > 0)) return unitWidth(text, options);
    const key = `${doc.getFont().id} ${doc.getCharSpace()}`;
    let known = widths.get(key);
    if (!known) widths.set(key, (known = new Map()));
    let width = known.get(text);
    if (width === undefined) {
      width = unitWidth(text);
      known.set(text, width);
    }
    return width;
  };
  const fonts = doc.getFontList();
  doc.getFontList = () => fonts;
}
