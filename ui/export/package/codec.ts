// Byte and text codecs of the package format. Base64 is the standard alphabet
// with "=" padding; both directions work in chunks so that a large backup
// never builds one giant argument list or intermediate string.

const ENCODE_CHUNK_BYTES = 3 * 2_730; // a multiple of 3: chunks join without padding
const DECODE_CHUNK_CHARS = 4 * 16_384; // a multiple of 4: chunks split on whole groups

export function bytesToBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += ENCODE_CHUNK_BYTES) {
    // apply takes the typed array as it is; spreading it would walk an iterator, many times slower.
    const chunk = bytes.subarray(start, start + ENCODE_CHUNK_BYTES) as unknown as number[];
    parts.push(btoa(String.fromCharCode.apply(null, chunk)));
  }
  return parts.join('');
}

/** Raises on any character outside the Base64 alphabet or a broken length. */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const compact = text.replace(/[\t\n\f\r ]+/g, '');
  if (compact.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(compact)) {
    throw new Error('Text is not valid Base64');
  }
  const padding = compact.endsWith('==') ? 2 : compact.endsWith('=') ? 1 : 0;
  const bytes = new Uint8Array((compact.length / 4) * 3 - padding);
  let offset = 0;
  for (let start = 0; start < compact.length; start += DECODE_CHUNK_CHARS) {
    const binary = atob(compact.slice(start, start + DECODE_CHUNK_CHARS));
    for (let i = 0; i < binary.length; i++) bytes[offset++] = binary.charCodeAt(i);
  }
  return bytes;
}

const utf8Encoder = new TextEncoder();
// fatal: a byte sequence that is not UTF-8 is an error, never replaced by U+FFFD.
const strictUtf8Decoder = new TextDecoder('utf-8', { fatal: true });

export function utf8Bytes(text: string): Uint8Array<ArrayBuffer> {
  return utf8Encoder.encode(text);
}

/** Raises a TypeError on bytes that are not valid UTF-8. */
export function decodeUtf8Strict(bytes: Uint8Array): string {
  return strictUtf8Decoder.decode(bytes);
}

export function bytesToHex(bytes: Uint8Array): string {
  let hex = '';
  for (const byte of bytes) hex += byte.toString(16).padStart(2, '0');
  return hex;
}
