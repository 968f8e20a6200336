export { getChartColor } from './chartColors';
