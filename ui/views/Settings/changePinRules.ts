// The checks of the Change PIN dialog, in the order their messages are shown.

const PIN_FIELD_MAX = 6;

/** Only the digits of the typed text, at most six. */
export function pinDigits(text: string): string {
  return text.replace(/\D/g, '').slice(0, PIN_FIELD_MAX);
}

export function changePinProblem(current: string, next: string, confirmation: string): string | null {
  if (current.length < 4) return 'Please enter your current PIN';
  if (next.length < 4) return 'New PIN must be at least 4 digits';
  if (next !== confirmation) return 'New PINs do not match';
  if (next === current) return 'New PIN must be different from current PIN';
  return null;
}
