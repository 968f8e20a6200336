// Slides that carry one table: a gold title and the table below it. Long
// tables are cut into runs of rows, one slide per run.

import type PptxGenJS from 'pptxgenjs';

import { DECK_COLORS, TABLE_BORDER_COLOR, type DeckRow } from './deckCells';

export const TABLE_BORDER: PptxGenJS.BorderProps = { type: 'solid', pt: 0.5, color: TABLE_BORDER_COLOR };

export function addSlideTitle(slide: PptxGenJS.Slide, title: string): void {
  slide.addText(title, { x: 0.5, y: 0.3, w: 9, h: 0.5, fontSize: 18, bold: true, color: DECK_COLORS.gold });
}

export interface TablePlacement {
  x: number;
  y: number;
  w: number;
  colW: number[];
}

/**
 * Adds the table with its header row first. Rows that wrap may still run past
 * the slide's bottom; the writer then continues the table on untitled slides
 * at the same position, with the header repeated.
 */
export function addTable(slide: PptxGenJS.Slide, rows: DeckRow[], placement: TablePlacement): void {
  slide.addTable(rows, {
    ...placement,
    border: TABLE_BORDER,
    margin: 0.04,
    autoPage: true,
    autoPageRepeatHeader: true,
    autoPageHeaderRows: 1,
    // Without it the writer starts continuation slides at its own top margin.
    autoPageSlideStartY: placement.y,
  });
}

/** Cuts the body into runs of `rowsPerSlide` rows; an empty body still gets one slide. */
export function paginateRows<T>(rows: readonly T[], rowsPerSlide: number): T[][] {
  if (rows.length === 0) return [[]];
  const pages: T[][] = [];
  for (let start = 0; start < rows.length; start += rowsPerSlide) pages.push(rows.slice(start, start + rowsPerSlide));
  return pages;
}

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
    const slide = presentation.addSlide();
    addSlideTitle(slide, pages.length > 1 ? `${title} (${index + 1}/${pages.length})` : title);
    addTable(slide, [headerRow, ...rows], { x: 0.3, y: 1.0, w: 9.4, colW: columnWidths });
  });
}
