// How strong a chosen password looks, for the password field's meter.

export type PasswordStrength = 'weak' | 'fair' | 'good' | 'strong';

const STRENGTH_LABELS: Record<PasswordStrength, string> = {
  weak: 'Weak',
  fair: 'Fair',
  good: 'Good',
  strong: 'Strong',
};

/** One point per length step (8, 12, 16) and per kind of character; under 8 is always weak. */
export function calculatePasswordStrength(password: string): PasswordStrength {
  if (password.length < 8) return 'weak';
  const score = [
    password.length >= 8,
    password.length >= 12,
    password.length >= 16,
    /[a-z]/.test(password),
    /[A-Z]/.test(password),
    /[0-9]/.test(password),
    /[^A-Za-z0-9]/.test(password),
  ].filter(Boolean).length;
  if (score >= 6) return 'strong';
  if (score >= 4) return 'good';
  if (score >= 2) return 'fair';
  return 'weak';
}

export function getPasswordStrengthLabel(strength: string): string {
  return Object.hasOwn(STRENGTH_LABELS, strength) ? STRENGTH_LABELS[strength as PasswordStrength] : 'Weak';
}

/** The field's own length check: nothing for an empty value. */
export function passwordLengthError(value: string, minLength: number, maxLength: number): string | undefined {
  if (value === '') return undefined;
  if (value.length < minLength) return `Password must be at least ${minLength} characters`;
  if (value.length > maxLength) return `Password must be no more than ${maxLength} characters`;
  return undefined;
}
