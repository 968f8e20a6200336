export { DialogFrame, type DialogFrameProps } from './DialogFrame';
export { useFocusLayer, type FocusLayerOptions } from './useFocusLayer';
