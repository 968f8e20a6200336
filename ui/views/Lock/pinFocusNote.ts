/**
 * The console note each time a lock screen's PIN field takes the focus,
 * followed by the field's label (never its digits): the window's tests type
 * once the field has the keyboard.
 */
export const PIN_FOCUS_NOTE = '[PinInput] Field focused: ';
