// A stored encrypted value ("iv:cipher", both Base64) as the bytes it
// stands for, as a packed read hands it over: the cipher opens it without
// decoding Base64, and its text is written only where one is needed (a
// value that does not decrypt keeps its stored text).

import { bytesToBase64 } from '../../shared/codec';

/** The shortest IV and ciphertext, in Base64 characters, that a stored value has. */
export const MIN_IV_CHARACTERS = 16;
export const MIN_CIPHER_CHARACTERS = 20;

/** The length of the padded Base64 of n bytes. */
function base64Length(n: number): number {
  return Math.ceil(n / 3) * 4;
}

export class SealedBytes {
  /** `bytes` holds the IV at ivAt and the ciphertext right after it. */
  constructor(
    readonly bytes: Uint8Array,
    readonly ivAt: number,
    readonly ivLength: number,
    readonly cipherLength: number,
  ) {}

  get cipherAt(): number {
    return this.ivAt + this.ivLength;
  }

  /** The stored text: the packed read takes only the text that its bytes write back exactly. */
  toString(): string {
    const iv = this.bytes.subarray(this.ivAt, this.cipherAt);
    return `${bytesToBase64(iv)}:${bytesToBase64(this.bytes.subarray(this.cipherAt, this.cipherAt + this.cipherLength))}`;
  }
}

/** Whether the text of an IV and a ciphertext of these byte lengths has the lengths of a stored value. */
export function hasSealedLengths(ivLength: number, cipherLength: number): boolean {
  return base64Length(ivLength) >= MIN_IV_CHARACTERS && base64Length(cipherLength) >= MIN_CIPHER_CHARACTERS;
}
