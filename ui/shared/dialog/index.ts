export { DialogFrame } from './DialogFrame';
export { noteMadeRecord } from './focusLayers';
export { useFocusLayer } from './useFocusLayer';
