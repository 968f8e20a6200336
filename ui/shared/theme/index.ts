export { chartColors, getChartColor } from './chartColors';
