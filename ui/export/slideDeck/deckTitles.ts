// The deck's gold titles: the centred one of an opening slide (the deck's
// and the comparison's) and the one above a slide's table.

import type PptxGenJS from 'pptxgenjs';

import { DECK_COLORS } from './deckCells';

/** The large centred title of an opening slide. */
export function addOpeningTitle(slide: PptxGenJS.Slide, title: string): void {
  slide.addText(title, {
    x: 0.5,
    y: 1.5,
    w: 9,
    h: 1,
    fontSize: 28,
    bold: true,
    color: DECK_COLORS.gold,
    align: 'center',
  });
}

/** The title above a slide's table. */
export function addSlideTitle(slide: PptxGenJS.Slide, title: string): void {
  slide.addText(title, { x: 0.5, y: 0.3, w: 9, h: 0.5, fontSize: 18, bold: true, color: DECK_COLORS.gold });
}
