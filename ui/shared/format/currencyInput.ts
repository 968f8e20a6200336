// As-you-type money input: keeps what the user may still be typing ("1.",
// "-", ".5") and truncates extra decimals rather than rounding them.

export interface CurrencyInputOptions {
  allowNegative?: boolean;
  maxDecimals?: number;
}

export interface CurrencyInputResult {
  /** With grouping commas, for the field. */
  formatted: string;
  /** Without grouping, for storage and parsing. */
  raw: string;
  numericValue: number | null;
}

/** Keeps digits and the first "."; a leading "-" survives only when negatives are allowed. */
export function sanitizeCurrencyInput(text: string, allowNegative = false): string {
  if (!text) return '';
  const negative = allowNegative && text.trimStart().startsWith('-');
  const kept = text.replace(/[^\d.]/g, '');
  const dot = kept.indexOf('.');
  const single = dot === -1 ? kept : kept.slice(0, dot + 1) + kept.slice(dot + 1).replace(/\./g, '');
  return negative ? `-${single}` : single;
}

const IGNORED_CHARACTERS = /[$€£¥,\s]/g;

export function parseCurrencyInput(text: string | null | undefined): number | null {
  if (!text) return null;
  const cleaned = text.replace(IGNORED_CHARACTERS, '');
  if (cleaned === '' || cleaned === '-' || cleaned === '.') return null;
  const value = Number.parseFloat(cleaned);
  return Number.isFinite(value) ? value : null;
}

function groupThousands(integer: string): string {
  return integer.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

// Texts that hold no number yet but must stay in the field as typed.
const UNFINISHED = new Set(['', '.', '-.', '-']);

export function formatCurrencyInput(text: string, options: CurrencyInputOptions = {}): CurrencyInputResult {
  const { allowNegative = false, maxDecimals = 2 } = options;
  if (!text || text.trim() === '') return { formatted: '', raw: '', numericValue: null };

  const sanitized = sanitizeCurrencyInput(text, allowNegative);
  if (UNFINISHED.has(sanitized)) {
    return { formatted: sanitized, raw: sanitized, numericValue: null };
  }

  const sign = sanitized.startsWith('-') ? '-' : '';
  const unsigned = sign ? sanitized.slice(1) : sanitized;
  const dot = unsigned.indexOf('.');
  const hasDot = dot !== -1;
  let integer = hasDot ? unsigned.slice(0, dot) : unsigned;
  const fraction = hasDot ? unsigned.slice(dot + 1, dot + 1 + Math.max(0, maxDecimals)) : '';
  if (integer !== '') integer = integer.replace(/^0+/, '') || '0';

  const tail = hasDot ? `.${fraction}` : '';
  const raw = sign + integer + tail;
  return { formatted: sign + groupThousands(integer) + tail, raw, numericValue: parseCurrencyInput(raw) };
}
