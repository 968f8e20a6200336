// Strength rules for a package password, checked before a single export.

export interface PackagePasswordValidation {
  valid: boolean;
  errors: string[];
}

const RULES: ReadonlyArray<readonly [(password: string) => boolean, string]> = [
  [(password) => password.length >= 8, 'Password must be at least 8 characters'],
  [(password) => /[A-Z]/.test(password), 'Password must contain at least one uppercase letter'],
  [(password) => /[a-z]/.test(password), 'Password must contain at least one lowercase letter'],
  [(password) => /[0-9]/.test(password), 'Password must contain at least one number'],
];

export function validatePackagePassword(password: string): PackagePasswordValidation {
  const errors = RULES.filter(([passes]) => !passes(password)).map(([, message]) => message);
  return { valid: errors.length === 0, errors };
}
