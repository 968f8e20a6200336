import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';

import { drawExclusionNote, drawSubtotalBar, drawTotalBar } from './reportLayout';

// Guards against a bar or note below the last table being drawn off the page.
describe('bars and notes near the page end', () => {
  it.each([
    ['total bar', (doc: jsPDF, y: number) => drawTotalBar(doc, y, 'TOTAL ASSETS', '$1'), 20 + 12],
    ['subtotal bar', (doc: jsPDF, y: number) => drawSubtotalBar(doc, y, 'Subtotal: Asset Income', '$1'), 20 + 12],
    ['exclusion note', (doc: jsPDF, y: number) => drawExclusionNote(doc, y, '(!) 1 asset(s) excluded'), 20 + 10],
  ])('a %s that would pass the bottom limit starts a new page', (_, draw, cursorAfter) => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    expect(draw(doc, 100)).toBe(100 + cursorAfter - 20);
    expect(doc.getNumberOfPages()).toBe(1);
    expect(draw(doc, 266)).toBe(cursorAfter);
    expect(doc.getNumberOfPages()).toBe(2);
  });
});
