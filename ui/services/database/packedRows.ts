// Reads the answer of "plugin:sql|select_packed": a statement's rows as
// bytes (the layout is the host's, shell/services/sql_packed_rows.hpp).
// Every value reads as the JSON answer gives it; a text of two Base64 runs
// joined by a colon, which travels as its bytes, reads as that text again,
// or, in the columns the caller names, as SealedBytes for the cipher.

import { hasSealedLengths, SealedBytes } from '../crypto/sealedBytes';
import type { SqlValue } from './connection';

/** A cell as it is read: what the JSON answer holds, or the bytes of a stored encrypted value. */
export type PackedValue = SqlValue | number[] | SealedBytes;

interface PackedRows {
  columns: string[];
  /** The cells of each row, in column order. */
  rows: PackedValue[][];
}

const NULL_CELL = 0;
const NUMBER_CELL = 1;
const TEXT_CELL = 2;
const BASE64_PAIR_CELL = 3;
const BLOB_CELL = 4;

const utf8 = new TextDecoder();

class Cursor {
  private readonly view: DataView;
  at = 0;

  constructor(readonly bytes: Uint8Array) {
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }

  u8(): number {
    return this.view.getUint8(this.at++);
  }

  u16(): number {
    const value = this.view.getUint16(this.at, true);
    this.at += 2;
    return value;
  }

  u32(): number {
    const value = this.view.getUint32(this.at, true);
    this.at += 4;
    return value;
  }

  f64(): number {
    const value = this.view.getFloat64(this.at, true);
    this.at += 8;
    return value;
  }

  /** Steps over the next n bytes and answers where they start; raises when the answer ends first. */
  skip(n: number): number {
    const from = this.at;
    if (from + n > this.bytes.length) throw new RangeError('The packed rows end early');
    this.at += n;
    return from;
  }
}

/** Reads packed rows; a pair text in a column of `sealedColumns` that has a stored value's lengths reads as SealedBytes. */
export function readPackedRows(bytes: Uint8Array, sealedColumns: ReadonlySet<string> = new Set()): PackedRows {
  const cursor = new Cursor(bytes);
  const columns: string[] = [];
  for (let count = cursor.u32(); columns.length < count;) {
    const length = cursor.u32();
    const from = cursor.skip(length);
    columns.push(utf8.decode(bytes.subarray(from, from + length)));
  }
  const sealed = columns.map((column) => sealedColumns.has(column));
  const rowCount = cursor.u32();
  const cellsEnd = cursor.u32() + cursor.at;
  if (cellsEnd > bytes.length) throw new RangeError('The packed rows end early');
  const texts = utf8.decode(bytes.subarray(cellsEnd));
  let textAt = 0;
  const rows: PackedValue[][] = new Array<PackedValue[]>(rowCount);
  for (let r = 0; r < rowCount; r++) {
    const row = new Array<PackedValue>(columns.length);
    for (let c = 0; c < columns.length; c++) {
      const tag = cursor.u8();
      if (tag === NULL_CELL) {
        row[c] = null;
      } else if (tag === NUMBER_CELL) {
        row[c] = cursor.f64();
      } else if (tag === TEXT_CELL) {
        const units = cursor.u32();
        row[c] = texts.slice(textAt, textAt + units);
        textAt += units;
      } else if (tag === BASE64_PAIR_CELL) {
        const ivLength = cursor.u16();
        const cipherLength = cursor.u16();
        const value = new SealedBytes(bytes, cursor.skip(ivLength + cipherLength), ivLength, cipherLength);
        row[c] = sealed[c] && hasSealedLengths(ivLength, cipherLength) ? value : value.toString();
      } else if (tag === BLOB_CELL) {
        const from = cursor.skip(cursor.u32());
        row[c] = Array.from(bytes.subarray(from, cursor.at));
      } else {
        throw new RangeError(`The packed rows hold a cell of unknown kind ${tag}`);
      }
    }
    rows[r] = row;
  }
  if (cursor.at !== cellsEnd || textAt !== texts.length)
    throw new RangeError('The packed rows do not end where their head says');
  return { columns, rows };
}
