// The report's tables whose every cell stays on one line, drawn with the
// table plugin's own geometry (column widths, paddings, page breaks, the head
// repeated on every page) but without its per-cell work: the plugin merges
// a dozen style objects, measures each cell several times and sets the font,
// the fill colour twice, the text and draw colours and the line width for
// every cell, which in a report of thousands of rows cost more than drawing
// them. Here a row draws its boxes, setting the fill colour once for a row of
// one colour (a text leaves its own colour as the fill colour, so every row
// sets it again), then its texts; fonts and colours are set only when they
// change. A table with a cell that wraps is left to the plugin, which splits
// such rows across pages.

import type { jsPDF } from 'jspdf';

import { fontFamilyOf, type FontStyle } from './reportFonts';
import type { Rgb } from './reportText';

export interface CellStyle {
  halign?: 'left' | 'right';
  fontStyle?: FontStyle;
  fillColor?: [number, number, number];
}

export type TableCell = string | { content: string; styles: CellStyle };

/** What the plugin is given: striped, lineWidth 0, the report's font, margins left and right only. */
export interface PlainTableSpec {
  startY: number;
  head: string[];
  body: TableCell[][];
  headFill: Rgb;
  fontSize: number;
  headFontSize: number;
  margin: number;
  columns: Record<number, CellStyle>;
}

// The plugin's striped theme and defaults, in points where it counts in points.
const BODY_TEXT = 80;
const HEAD_TEXT = 255;
const BODY_FILL = 255;
const ALTERNATE_FILL = 245;
const CELL_PADDING_PT = 5;
const MIN_CELL_WIDTH_PT = 10;
const PAGE_MARGIN_PT = 40;
const PHYSICAL_LINE_HEIGHT = 1.15;
const WORD_BREAKS = /[^\S\u00A0]+/;

interface Cell {
  text: string[];
  fontStyle: FontStyle;
  fontSize: number;
  fill: Rgb;
  textColor: number;
  right: boolean;
}

interface Row {
  cells: Cell[];
  height: number;
}

interface Column {
  wrappedWidth: number;
  minWidth: number;
  minReadableWidth: number;
  width: number;
}

const WHITE = [BODY_FILL, BODY_FILL, BODY_FILL] as const satisfies Rgb;
const ALTERNATE = [ALTERNATE_FILL, ALTERNATE_FILL, ALTERNATE_FILL] as const satisfies Rgb;
const sameColor = (a: Rgb, b: Rgb | undefined): boolean => !!b && a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

const contentOf = (raw: TableCell): string => (typeof raw === 'string' ? raw : raw.content);

function bodyCell(raw: TableCell, rowIndex: number, column: CellStyle | undefined, fontSize: number): Cell {
  const content = contentOf(raw);
  const style = { ...column, ...(typeof raw === 'string' ? undefined : raw.styles) };
  return {
    text: [content],
    fontStyle: style.fontStyle ?? 'normal',
    fontSize,
    fill: style.fillColor ?? (rowIndex % 2 === 0 ? ALTERNATE : WHITE),
    textColor: BODY_TEXT,
    right: style.halign === 'right',
  };
}

function headCell(text: string, spec: PlainTableSpec): Cell {
  const { headFontSize: fontSize, headFill: fill } = spec;
  return { text: [text], fontStyle: 'bold', fontSize, fill, textColor: HEAD_TEXT, right: false };
}

/** The plugin's share-out of the width left over (or missing), in proportion to each column's wrapped width. */
function resizeColumns(columns: Column[], resizeWidth: number, minWidthOf: (column: Column) => number): number {
  const initialResizeWidth = resizeWidth;
  const sumWrappedWidth = columns.reduce((sum, column) => sum + column.wrappedWidth, 0);
  for (const column of columns) {
    const suggestedWidth = column.width + initialResizeWidth * (column.wrappedWidth / sumWrappedWidth);
    const minWidth = minWidthOf(column);
    const newWidth = suggestedWidth < minWidth ? minWidth : suggestedWidth;
    resizeWidth -= newWidth - column.width;
    column.width = newWidth;
  }
  resizeWidth = Math.round(resizeWidth * 1e10) / 1e10;
  if (resizeWidth) {
    const resizable = columns.filter((column) => (resizeWidth < 0 ? column.width > minWidthOf(column) : true));
    if (resizable.length) resizeWidth = resizeColumns(resizable, resizeWidth, minWidthOf);
  }
  return resizeWidth;
}

type SetCellFont = (cell: Cell) => void;

/** Sets a cell's font when it differs from the one set last; the table's passes are the only ones setting it. */
function fontSwitch(doc: jsPDF): SetCellFont {
  let style: FontStyle | undefined;
  let size: number | undefined;
  return (cell) => {
    if (cell.fontStyle === style && cell.fontSize === size) return;
    doc.setFont(fontFamilyOf(doc, cell.fontStyle), cell.fontStyle);
    doc.setFontSize(cell.fontSize);
    style = cell.fontStyle;
    size = cell.fontSize;
  };
}

/** Column widths as the plugin sets them; undefined when the columns cannot fit the width. */
function columnWidths(
  doc: jsPDF,
  setCellFont: SetCellFont,
  rows: readonly Row[],
  count: number,
  tableWidth: number,
  padding: number,
): Column[] | undefined {
  const scale = doc.internal.scaleFactor;
  const columns: Column[] = Array.from({ length: count }, () => ({
    wrappedWidth: 0,
    minWidth: 0,
    minReadableWidth: 0,
    width: 0,
  }));
  const defaultMinWidth = MIN_CELL_WIDTH_PT / scale;
  for (const row of rows) {
    row.cells.forEach((cell, index) => {
      setCellFont(cell);
      const contentWidth = doc.getTextWidth(cell.text[0]!) + (padding + padding);
      const words = cell.text[0]!.split(WORD_BREAKS);
      const longestWord = words.reduce((widest, word) => Math.max(widest, doc.getTextWidth(word)), 0);
      const column = columns[index]!;
      column.wrappedWidth = Math.max(column.wrappedWidth, Math.max(contentWidth, defaultMinWidth));
      column.minWidth = Math.max(column.minWidth, defaultMinWidth);
      column.minReadableWidth = Math.max(column.minReadableWidth, longestWord + (padding + padding));
    });
  }
  let initialTableWidth = 0;
  for (const column of columns) {
    column.width = column.wrappedWidth;
    initialTableWidth += column.width;
  }
  let resizeWidth = tableWidth - initialTableWidth;
  if (resizeWidth) resizeWidth = resizeColumns(columns, resizeWidth, (c) => Math.max(c.minReadableWidth, c.minWidth));
  if (resizeWidth) resizeWidth = resizeColumns(columns, resizeWidth, (c) => c.minWidth);
  return Math.abs(resizeWidth) > 0.1 / scale ? undefined : columns;
}

/** Each cell's text as the plugin breaks it; false when some cell takes more than one line. */
function fitsOneLine(
  doc: jsPDF,
  setCellFont: SetCellFont,
  rows: readonly Row[],
  columns: readonly Column[],
  padding: number,
): boolean {
  const scale = doc.internal.scaleFactor;
  const lineHeightFactor = doc.getLineHeightFactor();
  for (const row of rows) {
    for (const [index, cell] of row.cells.entries()) {
      setCellFont(cell);
      // One point more than the room, as the plugin gives it against rounding.
      const room = columns[index]!.width - (padding + padding) + 1 / scale;
      const lines = doc.splitTextToSize(cell.text[0]!, room, { fontSize: cell.fontSize }) as string[];
      if (lines.length !== 1) return false;
      cell.text = lines;
      const height = (cell.fontSize / scale) * lineHeightFactor + (padding + padding);
      if (height > row.height) row.height = height;
    }
  }
  return true;
}

/** Draws the table and answers the cursor below it, or undefined, drawing nothing, when a cell would wrap. */
export function drawPlainTable(doc: jsPDF, spec: PlainTableSpec): number | undefined {
  if ([spec.head, ...spec.body].some((row) => row.length !== spec.head.length)) return undefined;
  if ([spec.head, ...spec.body].some((row) => row.some((raw) => /[\r\n]/.test(contentOf(raw))))) return undefined;

  const scale = doc.internal.scaleFactor;
  const padding = CELL_PADDING_PT / scale;
  const margin = PAGE_MARGIN_PT / scale;
  const user = userStyles(doc);

  const head: Row = { cells: spec.head.map((text) => headCell(text, spec)), height: 0 };
  const body: Row[] = spec.body.map((raw, rowIndex) => ({
    cells: raw.map((cell, index) => bodyCell(cell, rowIndex, spec.columns[index], spec.fontSize)),
    height: 0,
  }));
  const rows = [head, ...body];
  const pageWidth = doc.internal.pageSize.getWidth();
  const pageHeight = doc.internal.pageSize.getHeight();
  const setCellFont = fontSwitch(doc);
  const tableWidth = pageWidth - spec.margin - spec.margin;
  const columns = columnWidths(doc, setCellFont, rows, spec.head.length, tableWidth, padding);
  const fits = columns !== undefined && fitsOneLine(doc, setCellFont, rows, columns, padding);
  if (!columns || !fits) {
    restore(doc, user, false);
    return undefined;
  }

  let textColor: number | undefined;
  const lineOffset = (fontSize: number): number => (fontSize / scale) * (2 - PHYSICAL_LINE_HEIGHT);
  // A row's boxes go before its texts, which never reach into a neighbour's
  // box, so a row of one fill colour sets it once.
  const printRow = (row: Row, y: number): number => {
    let x = spec.margin;
    let fill: Rgb | undefined;
    row.cells.forEach((cell, index) => {
      const width = columns[index]!.width;
      if (!sameColor(cell.fill, fill)) doc.setFillColor(cell.fill[0], cell.fill[1], cell.fill[2]);
      fill = cell.fill;
      doc.rect(x, y, width, row.height, 'F');
      x += width;
    });
    x = spec.margin;
    row.cells.forEach((cell, index) => {
      const width = columns[index]!.width;
      setCellFont(cell);
      if (cell.textColor !== textColor) {
        doc.setTextColor(cell.textColor, cell.textColor, cell.textColor);
        textColor = cell.textColor;
      }
      const textY = y + padding + lineOffset(doc.getFontSize());
      if (cell.right) {
        const line = cell.text[0]!;
        doc.text(line, x + width - padding - doc.getStringUnitWidth(line) * (doc.getFontSize() / scale), textY);
      } else {
        doc.text(cell.text, x + padding, textY);
      }
      x += width;
    });
    return y + row.height;
  };
  const nextPage = (): void => {
    const current = doc.getCurrentPageInfo().pageNumber;
    if (current < doc.getNumberOfPages()) doc.setPage(current + 1);
    else doc.addPage();
  };

  let y = spec.startY;
  if (spec.startY + margin + head.height > pageHeight) {
    nextPage();
    y = margin;
  }
  y = printRow(head, y);
  for (const row of body) {
    if (row.height > pageHeight - y - margin) {
      nextPage();
      y = printRow(head, margin);
    }
    y = printRow(row, y);
  }
  restore(doc, user, true);
  return y;
}

interface UserStyles {
  font: { fontName: string; fontStyle: string };
  fontSize: number;
  textColor: string;
  lineWidth: number;
  drawColor: string;
}

function userStyles(doc: jsPDF): UserStyles {
  return {
    font: doc.getFont(),
    fontSize: doc.getFontSize(),
    textColor: doc.getTextColor(),
    lineWidth: doc.getLineWidth(),
    drawColor: doc.getDrawColor(),
  };
}

/** The caller's font and colours back, as the plugin leaves them after a table. */
function restore(doc: jsPDF, user: UserStyles, drawn: boolean): void {
  doc.setFont(user.font.fontName, user.font.fontStyle);
  doc.setFontSize(user.fontSize);
  if (!drawn) return;
  doc.setTextColor(user.textColor);
  doc.setDrawColor(user.drawColor);
  doc.setLineWidth(user.lineWidth);
}
