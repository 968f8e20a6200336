export {
  DEFAULT_PPTX_OPTIONS,
  exportPowerPoint,
  generatePptxPresentation,
  getPptxFilename,
  type PptxExportOptions,
} from './presentation';
export { DECK_COLORS, formatDeckNumber, formatDeckPercent } from './deckCells';
export { addPaginatedTableSlides } from './deckTables';
