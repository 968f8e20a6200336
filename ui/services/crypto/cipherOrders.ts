// What the page and a cipher worker send each other. The worker is given
// its key once, when it starts; each order then names stored values as
// spans of one byte array (IV offset, IV length, ciphertext length per
// value), and its reply holds each value's plain text, or the message of
// what refused it (a fixed text of the cipher's, never a value).

import { openValues } from './batchCipher';
import type { EncryptionKey } from './config';
import { SealedBytes } from './sealedBytes';

export interface CipherKeyOrder {
  key: EncryptionKey;
}

export interface CipherOpenOrder {
  id: number;
  bytes: Uint8Array;
  /** Three numbers per value: where its IV starts in `bytes`, the IV's length and the ciphertext's length. */
  spans: Int32Array;
}

export type OpenedInWorker = string | { failure: string };

export type CipherReply = { id: number; opened: OpenedInWorker[] } | { id: number; error: string };

/** An order for `values`, which all lie in one byte array: only the stretch of it that they take is copied. */
export function openOrderOf(id: number, values: readonly SealedBytes[]): CipherOpenOrder {
  let from = Infinity;
  let to = 0;
  for (const { ivAt, cipherAt, cipherLength } of values) {
    from = Math.min(from, ivAt);
    to = Math.max(to, cipherAt + cipherLength);
  }
  const spans = new Int32Array(values.length * 3);
  for (let i = 0, at = 0; i < values.length; i++) {
    const { ivAt, ivLength, cipherLength } = values[i]!;
    spans[at++] = ivAt - from;
    spans[at++] = ivLength;
    spans[at++] = cipherLength;
  }
  return { id, bytes: values[0]!.bytes.slice(from, to), spans };
}

function failureMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : 'The value does not decrypt';
}

/** The worker's answer to an order: each value's plain text or its failure's message. */
export function openOrder(key: EncryptionKey, { bytes, spans }: CipherOpenOrder): OpenedInWorker[] {
  const values: SealedBytes[] = [];
  for (let at = 0; at < spans.length; at += 3)
    values.push(new SealedBytes(bytes, spans[at]!, spans[at + 1]!, spans[at + 2]!));
  return openValues(key, values, () => false).map((opened) =>
    typeof opened === 'string' ? opened : { failure: failureMessage(opened?.failure) },
  );
}
