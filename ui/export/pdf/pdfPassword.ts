// The password of a protected report as the AES-256 security handler takes
// it: SASLprep (non-ASCII spaces to U+0020, the characters "commonly mapped to
// nothing" removed, then NFKC), UTF-8, and the first 127 bytes. A reader
// prepares what the user types the same way, so the typed text opens the file
// however the keyboard or the input method composed it.

/** The longest password the handler reads; longer ones are truncated by every reader. */
const MAX_PASSWORD_BYTES = 127;

// Non-ASCII space characters, which are mapped to U+0020.
const NON_ASCII_SPACES = /[\u00A0\u1680\u2000-\u200B\u202F\u205F\u3000]/g;
// Characters commonly mapped to nothing: soft hyphen, joiners, variation selectors, BOM.
const MAPPED_TO_NOTHING = /[\u00AD\u034F\u1806\u180B-\u180D\u200C\u200D\u2060\uFE00-\uFE0F\uFEFF]/g;

/**
 * The bytes both the user and the owner password are made from. The cut at
 * 127 bytes is a byte cut, as readers make it: a password typed in full must
 * give the same bytes in every reader, even when the cut splits a character.
 */
export function preparePdfPassword(typed: string): Uint8Array {
  const mapped = typed.replace(NON_ASCII_SPACES, ' ').replace(MAPPED_TO_NOTHING, '');
  const bytes = new TextEncoder().encode(mapped.normalize('NFKC'));
  return bytes.subarray(0, MAX_PASSWORD_BYTES);
}

/** The prepared bytes as lower-case hexadecimal, the form the host's protection takes. */
export function preparedPasswordHex(typed: string): string {
  return Array.from(preparePdfPassword(typed), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
