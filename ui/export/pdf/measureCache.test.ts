import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';

import { cacheTextMeasures } from './measureCache';
import { BOLD, drawTable, PDF_COLORS, RIGHT, setFont, subtotalRow } from './reportLayout';

// Cells that fit, that wrap, with line feeds, doubled, leading and trailing blanks, and empty.
const WORDS = [
  'Holding',
  'with a longer description that wraps within its narrow cell',
  '$1,234',
  'EUR 9,000',
  '-',
  'ILLIQUID',
  'two\nlines',
  ' spaced  out ',
  '',
  'AVAYAWATAVTo Yo',
];

/** Tables in every face and size the report uses, long enough to run onto further pages. */
function drawSample(cached: boolean): string {
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: false });
  if (cached) cacheTextMeasures(doc);
  doc.setCreationDate(new Date('2026-12-14T12:00:00.000Z'));
  doc.setFileId('00000000000000000000000000000000');
  let y = 20;
  for (const [fontSize, margin] of [
    [9, 20],
    [8, 15],
    [10, 20],
  ] as const) {
    const body = Array.from({ length: 40 }, (_, row) =>
      WORDS.map((_, column) => WORDS[(row + column) % WORDS.length]!),
    );
    body.push(subtotalRow(['Subtotal: Cash', '', '', '', '', '$99']) as unknown as string[]);
    body.push([WORDS[1]!.repeat(4), '', '', '', '', '']);
    y = drawTable(doc, {
      startY: y,
      head: ['Cash', 'Type', 'Liquidity', 'Value', 'Other', 'Last'],
      body,
      headFill: PDF_COLORS.primary,
      fontSize,
      margin,
      columns: { 0: BOLD, 3: RIGHT, 5: RIGHT },
    });
    setFont(doc, 12, 'italic');
    doc.text('Investable Assets', 200, y + 5, { align: 'right' });
    y += 10;
  }
  return doc.output();
}

describe('text measures of one document', () => {
  // Guards against a remembered width that moves or wraps anything differently.
  it('remembered widths draw the very same document as fresh ones', () => {
    expect(drawSample(true)).toBe(drawSample(false));
  });
});
