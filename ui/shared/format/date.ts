// Date display in United States English, in the local time zone.

export type DateFormat = 'short' | 'medium' | 'long';

const FORMATS: Record<DateFormat, Intl.DateTimeFormatOptions> = {
  short: { month: 'numeric', day: 'numeric', year: '2-digit' },
  medium: { month: 'short', day: 'numeric', year: 'numeric' },
  long: { month: 'long', day: 'numeric', year: 'numeric' },
};

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

// JavaScript reads "2026-03-05" as midnight UTC, which is still the 4th west of
// UTC; a date-only text names a calendar day, so it is read as local midnight.
function readDateText(text: string): Date {
  const match = DATE_ONLY.exec(text.trim());
  if (!match) return new Date(text);
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(2000, month - 1, day);
  date.setFullYear(year);
  const sameDay = date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day;
  return sameDay ? date : new Date(Number.NaN);
}

// A formatter costs far more to make than to use (a list of dates would make
// one per row), so each is made once, when first asked for.
const dateFormats = new Map<DateFormat, Intl.DateTimeFormat>();

function dateFormat(format: DateFormat): Intl.DateTimeFormat {
  let made = dateFormats.get(format);
  if (!made) {
    made = new Intl.DateTimeFormat('en-US', FORMATS[format]);
    dateFormats.set(format, made);
  }
  return made;
}

const MOMENT = new Intl.DateTimeFormat('en-US', { ...FORMATS.medium, hour: 'numeric', minute: '2-digit' });

/**
 * A moment (a day and its time) as every screen shows one: "Mar 5, 2026,
 * 3:07 PM", the day in its medium form followed by the time.
 */
export function formatDateTime(date: Date): string {
  // Recent ICU versions put a narrow no-break space before AM/PM; show a plain space everywhere.
  return MOMENT.format(date).replace(/\u202f/g, ' ');
}

export function formatDate(date: Date | string | null | undefined, format: DateFormat = 'medium'): string {
  if (date === null || date === undefined || date === '') return '--';
  const value = typeof date === 'string' ? readDateText(date) : date;
  if (!(value instanceof Date) || Number.isNaN(value.getTime())) return '--';
  return dateFormat(format).format(value);
}
