// The report's colours, page geometry and the drawing helpers that every
// section shares: tables, bars, notes and page-break tests. Coordinates are
// millimetres from the top-left corner of a portrait A4 page.

import type { jsPDF } from 'jspdf';
import autoTable from 'jspdf-autotable';

import { drawPlainTable, type CellStyle, type TableCell } from './plainTable';
import { fontFamilyOf, type FontStyle } from './reportFonts';
import type { Rgb } from './reportText';

export type { CellStyle, TableCell } from './plainTable';

export const PDF_COLORS = {
  primary: [184, 149, 106],
  headerBg: [26, 26, 26],
  headerText: [255, 255, 255],
  black: [0, 0, 0],
  gray: [128, 128, 128],
} as const satisfies Record<string, Rgb>;

export const WARNING_COLOR: Rgb = [245, 158, 11];
const SUBTOTAL_FILL: Rgb = [240, 240, 240];
export const ASSET_FLOW_FILL: Rgb = [136, 136, 136];
export const USE_ASSET_BOX_FILL: Rgb = [250, 250, 248];
export const USE_ASSET_BOX_BORDER: Rgb = [200, 200, 200];
export const WHITE: Rgb = [255, 255, 255];

/** The report's name on its first page and in its document title. */
export const REPORT_TITLE = 'Quantitative Package Report';

export const PAGE_CENTER_X = 105;
export const LEFT = 20;
export const BAR_WIDTH = 170;
export const BAR_RIGHT = 185;
const PAGE_BOTTOM_LIMIT = 267;
export const PAGE_TOP = 20;

export function setFont(doc: jsPDF, size: number, style: FontStyle = 'normal', color: Rgb = PDF_COLORS.black): void {
  doc.setFont(fontFamilyOf(doc, style), style);
  doc.setFontSize(size);
  doc.setTextColor(color[0], color[1], color[2]);
}

export function setFill(doc: jsPDF, color: Rgb): void {
  doc.setFillColor(color[0], color[1], color[2]);
}

export function setStroke(doc: jsPDF, color: Rgb): void {
  doc.setDrawColor(color[0], color[1], color[2]);
}

/** Width between the side margins, for lines that must not run past them. */
export const TEXT_WIDTH = 170;

/**
 * The text as it fits in `maxWidth` mm in the current font: whole, or cut
 * and ended with "..." so a long name never runs off the page or into a column.
 */
export function fitText(doc: jsPDF, text: string, maxWidth: number): string {
  if (doc.getTextWidth(text) <= maxWidth) return text;
  let low = 0;
  let high = text.length;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (doc.getTextWidth(`${text.slice(0, middle).trimEnd()}...`) <= maxWidth) low = middle;
    else high = middle - 1;
  }
  return `${text.slice(0, low).trimEnd()}...`;
}

/** Starts a new page when `needed` mm below y would pass the bottom limit; answers the cursor. */
export function ensureRoom(doc: jsPDF, y: number, needed: number): number {
  if (y + needed <= PAGE_BOTTOM_LIMIT) return y;
  doc.addPage();
  return PAGE_TOP;
}

export interface TableSpec {
  startY: number;
  head: string[];
  body: TableCell[][];
  headFill: Rgb;
  fontSize?: number;
  headFontSize?: number;
  margin: number;
  /** Column index to body-cell style (alignment, bold). */
  columns?: Record<number, CellStyle>;
}

interface AutoTableState {
  lastAutoTable?: { finalY?: number } | false;
}

/**
 * Striped table between the side margins; it continues on a new page with its
 * head repeated. Answers the cursor at the table's end.
 */
export function drawTable(doc: jsPDF, spec: TableSpec): number {
  const fontSize = spec.fontSize ?? 10;
  const plain = drawPlainTable(doc, {
    startY: spec.startY,
    head: spec.head,
    body: spec.body,
    headFill: spec.headFill,
    fontSize,
    headFontSize: spec.headFontSize ?? fontSize,
    margin: spec.margin,
    columns: spec.columns ?? {},
  });
  return plain ?? drawWrappingTable(doc, spec);
}

/** The table plugin's own drawing, for tables with cells that wrap. */
function drawWrappingTable(doc: jsPDF, spec: TableSpec): number {
  autoTable(doc, {
    startY: spec.startY,
    head: [spec.head],
    body: spec.body,
    theme: 'striped',
    margin: { left: spec.margin, right: spec.margin },
    showHead: 'everyPage',
    styles: {
      font: fontFamilyOf(doc, 'normal'),
      fontSize: spec.fontSize ?? 10,
      textColor: 80,
      lineWidth: 0,
      overflow: 'linebreak',
    },
    headStyles: {
      fillColor: [...spec.headFill],
      textColor: 255,
      fontStyle: 'bold',
      halign: 'left',
      fontSize: spec.headFontSize ?? spec.fontSize ?? 10,
    },
    alternateRowStyles: { fillColor: 245 },
    columnStyles: spec.columns ?? {},
  });
  const last = (doc as unknown as AutoTableState).lastAutoTable;
  return last && last.finalY !== undefined ? last.finalY : spec.startY;
}

/** A body row drawn as a subtotal: light grey fill, bold. */
export function subtotalRow(cells: string[]): TableCell[] {
  return cells.map((content) => ({ content, styles: { fillColor: [...SUBTOTAL_FILL], fontStyle: 'bold' } }));
}

export const RIGHT: CellStyle = { halign: 'right' };
export const BOLD: CellStyle = { fontStyle: 'bold' };

// Bars and notes never test for room themselves in the layout rules; one that
// would run past the bottom limit moves to a new page instead of being cut off.

/** A 170 x 10 bar with its caption and amount; answers the cursor below it. */
function drawBar(doc: jsPDF, at: number, caption: string, amount: string, fill: Rgb, textStyle: FontStyle, text: Rgb) {
  const y = ensureRoom(doc, at, 10);
  setFill(doc, fill);
  doc.rect(LEFT, y, BAR_WIDTH, 10, 'F');
  setFont(doc, 10, textStyle, text);
  doc.text(caption, 25, y + 7);
  doc.text(amount, BAR_RIGHT, y + 7, { align: 'right' });
  setFont(doc, 10);
  return y + 12;
}

export function drawTotalBar(doc: jsPDF, y: number, caption: string, amount: string): number {
  return drawBar(doc, y, caption, amount, PDF_COLORS.headerBg, 'normal', PDF_COLORS.headerText);
}

export function drawSubtotalBar(doc: jsPDF, y: number, caption: string, amount: string): number {
  return drawBar(doc, y, caption, amount, SUBTOTAL_FILL, 'bold', PDF_COLORS.black);
}

/** An amber note below the cursor; answers the cursor below it. */
export function drawExclusionNote(doc: jsPDF, at: number, text: string): number {
  const y = ensureRoom(doc, at, 3);
  setFont(doc, 9, 'normal', WARNING_COLOR);
  doc.text(text, LEFT, y + 3);
  setFont(doc, 10);
  return y + 10;
}

/** A section heading in size 14 at the left margin. */
export function drawHeading(doc: jsPDF, y: number, text: string): void {
  setFont(doc, 14);
  doc.text(text, LEFT, y);
}
