// Slides that carry one table: a gold title and the table below it. Long
// tables are cut into runs of rows, one slide per run.

import type PptxGenJS from 'pptxgenjs';

import { TABLE_BORDER_COLOR, type DeckRow } from './deckCells';
import { markTableRows } from './deckTableMarks';
import { TableRowWriter } from './deckTableXml';
import { addSlideTitle } from './deckTitles';

export interface TablePlacement {
  x: number;
  y: number;
  w: number;
  colW: number[];
}

/** Cell margin in points, on every side. */
const CELL_MARGIN = 3;
const rowWriter = new TableRowWriter({ borderPt: 0.5, borderColor: TABLE_BORDER_COLOR, marginPt: CELL_MARGIN });

/**
 * Adds the table as given: the rows are cut to fit by the caller, never by
 * the writer (whose own paging splits multi-word cells into runs each with
 * its own paragraph properties, which the slide-file schema does not allow).
 * The writer places the table and sets its columns; its rows are written here.
 */
export function addTable(slide: PptxGenJS.Slide, rows: DeckRow[], placement: TablePlacement): void {
  const columns = (rows[0] ?? []).reduce((count, cell) => count + (cell.options.colspan ?? 1), 0);
  const stand = { text: markTableRows(rowWriter.rows(rows)), options: { colspan: columns } };
  slide.addTable([[stand]], placement);
}

/** Cuts the body into runs of `rowsPerSlide` rows; an empty body still gets one slide. */
function paginateRows<T>(rows: readonly T[], rowsPerSlide: number): T[][] {
  if (rows.length === 0) return [[]];
  const pages: T[][] = [];
  for (let start = 0; start < rows.length; start += rowsPerSlide) pages.push(rows.slice(start, start + rowsPerSlide));
  return pages;
}

const SLIDE_HEIGHT = 5.625;
const TABLE_TOP = 1.0;
const BOTTOM_MARGIN = 0.3;
const POINTS_PER_INCH = 72;
// The default face's average advance is about half an em; a little more is
// assumed, so an estimate errs towards a row more lines tall, never fewer.
const CHARACTER_EM = 0.55;
const LINE_HEIGHT_EM = 1.2;

/** The lines a cell's text takes when wrapped at words in `width` inches. */
function wrappedLines(text: string, fontSize: number, width: number): number {
  const perLine = Math.max(
    1,
    Math.floor(((width - (2 * CELL_MARGIN) / POINTS_PER_INCH) * POINTS_PER_INCH) / (fontSize * CHARACTER_EM)),
  );
  let lines = 0;
  for (const paragraph of text.split('\n')) {
    let used = 0;
    lines += 1;
    for (const word of paragraph.split(' ')) {
      const length = word.length + (used > 0 ? 1 : 0);
      if (used > 0 && used + length > perLine) {
        lines += 1;
        used = word.length;
      } else {
        used += length;
      }
      while (used > perLine) {
        lines += 1;
        used -= perLine;
      }
    }
  }
  return lines;
}

/** Estimated height of a row in inches: its tallest cell. */
function rowHeight(row: DeckRow, columnWidths: readonly number[]): number {
  let column = 0;
  let tallest = 0;
  for (const cell of row) {
    const span = cell.options.colspan ?? 1;
    const width = columnWidths.slice(column, column + span).reduce((sum, w) => sum + w, 0);
    column += span;
    const fontSize = cell.options.fontSize;
    const lines = wrappedLines(cell.text, fontSize, width);
    tallest = Math.max(tallest, (lines * fontSize * LINE_HEIGHT_EM + 2 * CELL_MARGIN) / POINTS_PER_INCH);
  }
  return tallest;
}

/**
 * Cuts one slide's rows further where rows that wrap would run past the
 * slide's bottom; every part has room for the header row above it.
 */
function fitRowsToSlides(header: DeckRow, rows: readonly DeckRow[], columnWidths: readonly number[]): DeckRow[][] {
  const room = SLIDE_HEIGHT - TABLE_TOP - BOTTOM_MARGIN - rowHeight(header, columnWidths);
  const parts: DeckRow[][] = [[]];
  let used = 0;
  for (const row of rows) {
    const height = rowHeight(row, columnWidths);
    const current = parts[parts.length - 1]!;
    if (current.length > 0 && used + height > room) {
      parts.push([row]);
      used = height;
    } else {
      current.push(row);
      used += height;
    }
  }
  return parts;
}

/**
 * One long table: runs of `rowsPerSlide` body rows, one titled slide each.
 * A run whose rows wrap too tall for its slide continues on untitled slides
 * at the same position, with the header row repeated.
 */
export function addPaginatedTableSlides(
  presentation: PptxGenJS,
  title: string,
  headerRow: DeckRow,
  bodyRows: readonly DeckRow[],
  columnWidths: number[],
  rowsPerSlide = 15,
): void {
  const pages = paginateRows(bodyRows, rowsPerSlide);
  pages.forEach((rows, index) => {
    fitRowsToSlides(headerRow, rows, columnWidths).forEach((part, partIndex) => {
      const slide = presentation.addSlide();
      if (partIndex === 0) addSlideTitle(slide, pages.length > 1 ? `${title} (${index + 1}/${pages.length})` : title);
      addTable(slide, [headerRow, ...part], { x: 0.3, y: TABLE_TOP, w: 9.4, colW: columnWidths });
    });
  });
}
