import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';

import { arabicHandlers, bidiHandlers, dropRightToLeftPasses } from './rightToLeftPasses';

const LATIN_1 = [
  ...Array.from({ length: 0x7f - 0x20 }, (_, i) => 0x20 + i),
  ...Array.from({ length: 0x100 - 0xa0 }, (_, i) => 0xa0 + i),
].map((code) => String.fromCharCode(code));

/** Every character the report's fonts carry, in runs and lines, each alignment. */
function drawLatin1(withoutPass: boolean): string {
  const doc = new jsPDF({ unit: 'mm', format: 'a4', compress: false });
  if (withoutPass) dropRightToLeftPasses(doc);
  doc.setCreationDate(new Date('2026-12-14T12:00:00.000Z'));
  doc.setFileId('00000000000000000000000000000000');
  for (let at = 0; at < LATIN_1.length; at += 16) {
    const run = LATIN_1.slice(at, at + 16).join('');
    const y = 20 + at;
    doc.text(run, 20, y);
    doc.text(`(${run}) [1,234] -$5`, 200, y + 4, { align: 'right' });
    doc.text([run, `${run} ${run}`], 105, y + 8, { align: 'center' });
  }
  return doc.output();
}

describe("the writer's right-to-left passes", () => {
  // Guards against a writer version whose handlers are no longer found, which would quietly bring the cost back.
  it('are found on a new document and dropped', () => {
    const doc = new jsPDF();
    expect(bidiHandlers(doc)).toHaveLength(1);
    expect(arabicHandlers(doc)).toHaveLength(1);
    dropRightToLeftPasses(doc);
    expect(bidiHandlers(doc)).toEqual([]);
    expect(arabicHandlers(doc)).toEqual([]);
  });

  it('changes nothing in Latin-1 text', () => {
    expect(drawLatin1(true)).toBe(drawLatin1(false));
  });
});
