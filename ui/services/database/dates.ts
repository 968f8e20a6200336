// Dates are stored as ISO-8601 UTC text with milliseconds and read back as
// Date values. A date that cannot be written fails before any statement.

export type DateInput = Date | string;

export function isoText(value: DateInput | null | undefined, field: string): string {
  const date = value instanceof Date ? value : typeof value === 'string' && value !== '' ? new Date(value) : undefined;
  if (!date || Number.isNaN(date.getTime())) throw new Error(`Invalid date for ${field}`);
  return date.toISOString();
}

/** NULL for an absent or empty date, else its ISO text. */
export function optionalIsoText(value: DateInput | null | undefined, field: string): string | null {
  return value === undefined || value === null || value === '' ? null : isoText(value, field);
}

/** A Date when the column holds a non-empty text, else undefined (the field stays absent). */
export function dateOrAbsent(value: unknown): Date | undefined {
  return typeof value === 'string' && value !== '' ? new Date(value) : undefined;
}

export function dateOf(value: unknown): Date {
  return new Date(String(value));
}
