// The TrueType faces a report embeds, each read once per session, in
// whichever thread builds reports (nothing here needs a page). Given a face
// as a file, the PDF writer decodes and parses it again for every document;
// here every document gets a view of the face read once, with its own record
// of the glyphs it drew, and a font program written from tables read once.
// The last programs written of a face are kept deflated: the next reports of
// a portfolio draw the same glyphs, and find their programs ready.

import { jsPDF } from 'jspdf';

import { binaryStream, putBinaryStream, type BinaryStream, type StreamOptions } from './binaryStreams';
import { readFaceTables, writeFontProgram, type FaceTables, type ParsedFace } from './fontProgram';
import { encodeReadFaceTexts, type GlyphDrawing } from './readFaceText';
import { handlersCalling, wrapHandlers } from './writerEvents';

/** The writer's reading of a TrueType face (a font's `metadata`). */
interface TrueTypeFont extends ParsedFace {
  cmap: { unicode?: { codeMap: Record<number, number | undefined> } };
  maxp: { numGlyphs: number };
  characterToGlyph(codeUnit: number): number;
  widthOfGlyph(glyph: number): number;
}

/** A face read once: the writer's reading of it and the tables its programs are written from. */
export interface ReadFace {
  font: TrueTypeFont;
  tables: FaceTables;
  /** The glyph of each UTF-16 code unit, 0 where the face has none. */
  glyphs: Uint16Array;
  /** Each glyph's advance width in thousandths of the font size, as the writer computes it. */
  advances: Float64Array;
  /** The last programs written, by their glyphs. */
  programs: Map<string, BinaryStream>;
  /** Each glyph's number as the document's text writes it, once drawn. */
  hex: string[];
}

/**
 * The writer keeps the face's character map as an object of thousands of
 * number keys, looked up for every character drawn or measured, twice when
 * drawn; an array indexed by code unit answers the same at a fraction of the cost.
 */
function glyphTable(font: TrueTypeFont): Uint16Array {
  const glyphs = new Uint16Array(0x10000);
  const codeMap = font.cmap.unicode?.codeMap ?? {};
  for (const unit of Object.keys(codeMap)) glyphs[Number(unit)] = codeMap[Number(unit)] ?? 0;
  return glyphs;
}

function advanceTable(font: TrueTypeFont): Float64Array {
  const advances = new Float64Array(font.maxp.numGlyphs);
  for (let glyph = 0; glyph < advances.length; glyph++) advances[glyph] = font.widthOfGlyph(glyph);
  return advances;
}

const read = new Map<string, Promise<ReadFace>>();

/**
 * The face under `name`, read from the bytes `load` answers on the first
 * call and kept for the session; a load that fails is tried again next time.
 */
export function readFace(name: string, load: () => Promise<Uint8Array>): Promise<ReadFace> {
  let face = read.get(name);
  if (!face) {
    face = load().then((file) => {
      const writer = (jsPDF as unknown as { API: { TTFFont: { open(file: Uint8Array): TrueTypeFont } } }).API;
      const font = writer.TTFFont.open(file);
      const tables = readFaceTables(file, font);
      return { font, tables, glyphs: glyphTable(font), advances: advanceTable(font), programs: new Map(), hex: [] };
    });
    face.catch(() => read.delete(name));
    read.set(name, face);
  }
  return face;
}

/** The bytes of a file given in Base64, as a bundled font comes. */
export function base64Bytes(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

/**
 * The glyphs a document drew, in one face. The writer records a glyph for
 * every character drawn, and finds whether it has the glyph's width by
 * searching its whole list of widths each time; here each is a look-up.
 */
class GlyphWidths extends Array<number | number[]> {
  private readonly places = new Map<number, number>();

  override push(...items: (number | number[])[]): number {
    for (const item of items) {
      if (typeof item === 'number' && !this.places.has(item)) this.places.set(item, this.length);
      super.push(item);
    }
    return this.length;
  }

  override indexOf(item: number | number[], from?: number): number {
    return typeof item === 'number' && from === undefined ? (this.places.get(item) ?? -1) : super.indexOf(item, from);
  }
}

/** The glyphs drawn in a face, each once: the writer would keep one entry per character drawn. */
class UsedGlyphs {
  readonly ids = new Set<number>([0]);

  push(id: number): void {
    this.ids.add(id);
  }
}

// Enough for a portfolio's reports and the one rehearsed ahead of them.
const KEPT_PROGRAMS = 2;

/** The face's program of the glyphs, deflated: the one kept, or one written now. */
function programOf(face: ReadFace, used: ReadonlySet<number>): BinaryStream {
  const key = [...used].sort((a, b) => a - b).join(' ');
  let program = face.programs.get(key);
  if (program) {
    face.programs.delete(key);
  } else {
    program = binaryStream(writeFontProgram(face.tables, used));
    if (face.programs.size >= KEPT_PROGRAMS) face.programs.delete(face.programs.keys().next().value!);
  }
  face.programs.set(key, program);
  return program;
}

/** The program of each document font of a read face, by the font. */
const programs = new WeakMap<object, () => BinaryStream>();

/** What the text pass reads and records of each document font of a read face, by the font. */
const drawings = new WeakMap<object, GlyphDrawing>();

// The writer copies the program that `encode` answers into text byte by
// byte; the program comes deflated from `programs` instead.
const NO_PROGRAM = new Uint8Array(0);

/** The face as one document's font: its tables shared, what the document drew its own. */
function documentFont(face: ReadFace): TrueTypeFont {
  const { font, glyphs, advances } = face;
  const view = Object.assign(Object.create(Object.getPrototypeOf(font) as object) as TrueTypeFont, font);
  const used = new UsedGlyphs();
  const own = {
    Unicode: { encoding: {}, kerning: {}, widths: new GlyphWidths() },
    glyIdsUsed: used,
    toUnicode: {},
    subset: { encode: () => NO_PROGRAM },
    // The writer's text pass reads the map itself: a missing glyph reads 0, as false as its `undefined`.
    cmap: { ...font.cmap, unicode: { ...font.cmap.unicode, codeMap: glyphs } },
    characterToGlyph: (codeUnit: number) => glyphs[codeUnit] ?? 0,
    widthOfGlyph: (glyph: number) => advances[glyph] ?? font.widthOfGlyph(glyph),
  };
  const documentFont = Object.assign(view, own);
  programs.set(documentFont, () => programOf(face, used.ids));
  const { widths } = own.Unicode;
  const toUnicode: Record<number, number> = own.toUnicode;
  // The letter last drawn with each glyph, plus one (0: not drawn yet).
  const lettersDrawn = new Uint32Array(advances.length);
  drawings.set(documentFont, {
    glyphs,
    hex: (glyph) => (face.hex[glyph] ??= glyph.toString(16).padStart(4, '0')),
    draw: (glyph, codeUnit) => {
      const drawn = lettersDrawn[glyph];
      if (drawn === codeUnit + 1) return;
      lettersDrawn[glyph] = codeUnit + 1;
      toUnicode[glyph] = codeUnit;
      if (drawn !== 0) return;
      used.push(glyph);
      if (widths.indexOf(glyph) !== -1) return;
      widths.push(glyph);
      widths.push([parseInt(String(own.widthOfGlyph(glyph)), 10)]);
    },
  });
  return documentFont;
}

interface FontWriting {
  font: { metadata?: unknown };
  putStream: (stream: StreamOptions) => void;
}

/** Has the writer put the program of each read face as its font's file. */
function putReadFacePrograms(doc: jsPDF): void {
  wrapHandlers(doc, 'putFont', handlersCalling(doc, 'putFont', 'CIDFontType2'), (putFont) => (payload) => {
    const writing = payload as FontWriting;
    const program = programs.get(writing.font.metadata as object);
    if (!program) return putFont(payload);
    const { putStream } = writing;
    return putFont({
      ...writing,
      putStream: (stream: StreamOptions) =>
        stream.data === '' ? putBinaryStream(putStream, program(), stream) : putStream(stream),
    });
  });
}

const documentFaces = new WeakMap<jsPDF, Map<string, ReadFace>>();

/**
 * Adds the face to the document as `family` in `style`, drawn through the
 * Identity-H encoding (every glyph by its number), without the writer reading
 * the face again.
 */
export function addReadFace(doc: jsPDF, face: ReadFace, family: string, style: string): void {
  let faces = documentFaces.get(doc);
  if (!faces) {
    const given = new Map<string, ReadFace>();
    documentFaces.set(doc, (faces = given));
    // The writer's own reading of an added font looks for its file among the document's files.
    wrapHandlers(doc, 'addFont', handlersCalling(doc, 'addFont', 'getFileFromVFS'), (readFile) => (payload) => {
      const font = (payload as { font: { postScriptName: string; metadata?: unknown } }).font;
      const known = given.get(font.postScriptName);
      if (known) font.metadata = documentFont(known);
      else readFile(payload);
    });
    putReadFacePrograms(doc);
    encodeReadFaceTexts(doc, (metadata) => drawings.get(metadata as object));
  }
  const name = `${family}-${style}.ttf`;
  faces.set(name, face);
  doc.addFont(name, family, style, undefined, 'Identity-H');
}
