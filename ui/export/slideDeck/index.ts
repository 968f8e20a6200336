export { exportPowerPoint, generatePptxPresentation, getPptxFilename } from './presentation';
export { formatDeckNumber, formatDeckPercent } from './deckCells';
