export { exportPowerPoint, generatePptxPresentation, getPptxFilename, prepareDeckBuilder } from './presentation';
export { formatDeckNumber, formatDeckPercent } from './deckCells';
