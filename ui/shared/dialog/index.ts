export { DialogFrame, type DialogFrameProps } from './DialogFrame';
export { noteMadeRecord } from './focusLayers';
export { useFocusLayer, type FocusLayerOptions } from './useFocusLayer';
