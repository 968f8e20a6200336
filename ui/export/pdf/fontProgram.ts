// The font program a report embeds for a TrueType face: the face's tables
// with only the glyphs the report drew, at their own glyph numbers (the
// report's font maps its characters' glyphs one to one). Byte for byte what
// the PDF writer's own subsetting writes, which builds the file one byte at a
// time in plain arrays and sums every table again for each document; here the
// tables that never change are read and summed once per face.

/** The writer's reading of a TrueType face, as far as the program needs it. */
export interface ParsedFace {
  directory: { scalarType: number; tables: Record<string, { offset: number; length: number } | undefined> };
  head: { encode(indexToLocFormat: number): ArrayLike<number> };
  loca: { offsets: readonly number[] };
  glyf: { offset: number; glyphFor(id: number): { compound: boolean; glyphIDs?: number[] } | null };
  os2: { exists: boolean };
}

interface Table {
  bytes: Uint8Array;
  checksum: number;
}

/** What the programs of one face share: its file, and its unchanging tables with their sums. */
export interface FaceTables {
  file: Uint8Array;
  face: ParsedFace;
  /** In the writer's order; `glyf` and `loca` are each document's own. */
  order: readonly string[];
  fixed: ReadonlyMap<string, Table>;
}

const SUBSET_OWN = new Set(['glyf', 'loca']);

/** The sum of the bytes as big-endian 32-bit words, the last one padded with zeros. */
function checksumOf(bytes: Uint8Array): number {
  let sum = 0;
  const whole = bytes.length - (bytes.length % 4);
  for (let at = 0; at < whole; at += 4) {
    sum = (sum + ((bytes[at]! << 24) | (bytes[at + 1]! << 16) | (bytes[at + 2]! << 8) | bytes[at + 3]!)) >>> 0;
  }
  let last = 0;
  for (let at = whole; at < bytes.length; at++) last |= bytes[at]! << (24 - 8 * (at - whole));
  return (sum + (last >>> 0)) >>> 0;
}

const table = (bytes: Uint8Array): Table => ({ bytes, checksum: checksumOf(bytes) });

/** Reads the face's unchanging tables once: what every program of the face is written from. */
export function readFaceTables(file: Uint8Array, face: ParsedFace): FaceTables {
  const order = ['cmap', 'glyf', 'loca', 'hmtx', 'hhea', 'maxp', 'post', 'name', 'head'];
  if (face.os2.exists) order.push('OS/2');
  const fixed = new Map<string, Table>();
  for (const tag of order) {
    if (SUBSET_OWN.has(tag)) continue;
    if (tag === 'head') {
      // Long glyph offsets, as the writer always writes them.
      fixed.set(tag, table(Uint8Array.from(face.head.encode(1))));
      continue;
    }
    const entry = face.directory.tables[tag];
    if (!entry) throw new Error(`The font has no ${tag} table`);
    fixed.set(tag, table(file.slice(entry.offset, entry.offset + entry.length)));
  }
  return { file, face, order, fixed };
}

/** The glyphs with every part of a compound glyph among them, in glyph order. */
function glyphsWithParts(face: ParsedFace, used: Iterable<number>): number[] {
  const all = new Set<number>();
  const add = (id: number): void => {
    if (all.has(id)) return;
    all.add(id);
    const glyph = face.glyf.glyphFor(id);
    if (glyph?.compound) for (const part of glyph.glyphIDs ?? []) add(part);
  };
  for (const id of used) add(id);
  return [...all].sort((a, b) => a - b);
}

/** The used glyphs' outlines one after another, and where each glyph of the face starts among them. */
function subsetGlyphs(tables: FaceTables, glyphs: readonly number[]): { glyf: Uint8Array; loca: Uint8Array } {
  const { offsets } = tables.face.loca;
  const start = tables.face.glyf.offset;
  let size = 0;
  for (const id of glyphs) size += Math.max(0, offsets[id + 1]! - offsets[id]!);
  const glyf = new Uint8Array(size);
  const loca = new Uint8Array(offsets.length * 4);
  const locaView = new DataView(loca.buffer);
  let next = 0;
  let written = 0;
  for (let id = 0; id < offsets.length; id++) {
    locaView.setUint32(id * 4, written);
    if (glyphs[next] !== id) continue;
    next += 1;
    const length = offsets[id + 1]! - offsets[id]!;
    if (length <= 0) continue;
    glyf.set(tables.file.subarray(start + offsets[id]!, start + offsets[id]! + length), written);
    written += length;
  }
  return { glyf, loca };
}

/** The font program of the face holding the used glyphs (and the parts of compound ones). */
export function writeFontProgram(tables: FaceTables, used: Iterable<number>): Uint8Array {
  const own = subsetGlyphs(tables, glyphsWithParts(tables.face, used));
  const parts = tables.order.map((tag) => ({
    tag,
    ...(tables.fixed.get(tag) ?? table(own[tag as 'glyf' | 'loca'])),
  }));
  const count = parts.length;
  const headerLength = 12 + 16 * count;
  const padded = (length: number) => length + ((4 - (length % 4)) % 4);
  const size = parts.reduce((sum, part) => sum + padded(part.bytes.length), headerLength);
  const program = new Uint8Array(size);
  const view = new DataView(program.buffer);
  // The writer's own directory fields, which readers do not rely on.
  const log2 = Math.log(2);
  const searchRange = Math.floor(Math.log(count) / log2) * 16;
  view.setUint32(0, tables.face.directory.scalarType >>> 0);
  view.setUint16(4, count);
  view.setUint16(6, searchRange & 0xffff);
  view.setUint16(8, Math.floor(searchRange / log2) & 0xffff);
  view.setUint16(10, (count * 16 - searchRange) & 0xffff);
  let offset = headerLength;
  let headOffset = 0;
  parts.forEach((part, index) => {
    const entry = 12 + 16 * index;
    for (let at = 0; at < 4; at++) program[entry + at] = part.tag.charCodeAt(at);
    view.setUint32(entry + 4, part.checksum);
    view.setUint32(entry + 8, offset);
    view.setUint32(entry + 12, part.bytes.length);
    program.set(part.bytes, offset);
    if (part.tag === 'head') headOffset = offset;
    offset += padded(part.bytes.length);
  });
  view.setUint32(headOffset + 8, (0xb1b0afba - checksumOf(program)) >>> 0);
  return program;
}
