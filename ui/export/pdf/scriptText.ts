// Text in the scripts of the report's script faces. The writer can set a
// text in one font only, and places each glyph by its advance alone, while
// Devanagari and Thai need their letters shaped (reordered, joined into
// conjuncts, marks placed on their bases by the font's rules). So a line is
// cut into runs by font: the document's own font draws its runs as before,
// and each run of a script face is shaped and its glyphs placed one by one
// where the shaping put them. Readers get the typed text of a run from its
// marked content (ActualText), and of each glyph from the font's map.

import type { jsPDF } from 'jspdf';
import type { Font, GlyphRun } from 'fontkit/core';

import type { ScriptFace } from './scriptFaces';
import { EmbeddedScriptFont, hex4, utf16Hex, type FontWriting } from './scriptFontObjects';
import { familyOrderFor, SCRIPT_FACE_CHARACTER } from './scriptOrder';
import { wrapHandlers, writerEvents } from './writerEvents';

/** A piece of a line: drawn by the document's font, or shaped in a script face. */
interface Run {
  text: string;
  face?: ScriptFace;
}

/** The line's runs, or none when the document's font draws it all. */
function runsOf(faces: readonly ScriptFace[], line: string): Run[] | undefined {
  if (!SCRIPT_FACE_CHARACTER.test(line)) return undefined;
  const order = familyOrderFor(line);
  const runs: Run[] = [];
  for (const character of line) {
    const families = order(character);
    const codePoint = character.codePointAt(0)!;
    const holds = (face: ScriptFace) => face.regular.hasGlyphForCodePoint(codePoint);
    const face =
      families.length === 0
        ? undefined
        : (families.map((family) => faces.find((each) => each.family === family && holds(each))).find(Boolean) ??
          faces.find(holds));
    const last = runs.at(-1);
    if (last && last.face === face) last.text += character;
    else runs.push({ text: character, face });
  }
  return runs;
}

type Style = 'normal' | 'bold';

/** The writer's output to the current page. */
interface PageWriting {
  write(operators: string): void;
}

interface TextOptions {
  align?: string;
  maxWidth?: number;
  lineHeightFactor?: number;
  [option: string]: unknown;
}

type TextCall = (text: string | string[], x: number, y: number, options?: TextOptions) => jsPDF;

// A family name no user of the writer's font list would choose.
const familyName = (face: ScriptFace) => `ScriptFace-${face.key}`;

/** The document's fonts of the script faces, each face's regular and bold. */
export interface ScriptFonts {
  faces: readonly ScriptFace[];
  embedded: ReadonlyMap<Font, EmbeddedScriptFont>;
}

/**
 * Makes the document draw and measure text of the faces' scripts in them.
 * Installed after the measures are cached: a line of another script still
 * goes to the cached measures whole.
 */
export function drawInScriptFaces(doc: jsPDF, { faces, embedded }: ScriptFonts): void {
  const shapes = new Map<Font, Map<string, GlyphRun>>();
  const shaped = (font: Font, text: string): GlyphRun => {
    let known = shapes.get(font);
    if (!known) shapes.set(font, (known = new Map<string, GlyphRun>()));
    let run = known.get(text);
    if (!run) known.set(text, (run = font.layout(text)));
    return run;
  };
  const styleOf = (): Style => (doc.getFont().fontStyle === 'bold' ? 'bold' : 'normal');
  const fontFor = (face: ScriptFace, style: Style): Font => (style === 'bold' && face.bold) || face.regular;

  const unitWidth = doc.getStringUnitWidth.bind(doc);
  const runWidth = (run: Run, style: Style, options?: Record<string, unknown>): number => {
    if (!run.face) return unitWidth(run.text, options);
    const font = fontFor(run.face, style);
    return shaped(font, run.text).advanceWidth / font.unitsPerEm;
  };
  doc.getStringUnitWidth = (text: string, options?: Record<string, unknown>): number => {
    const runs = typeof text === 'string' ? runsOf(faces, text) : undefined;
    if (!runs) return unitWidth(text, options);
    const style = styleOf();
    return runs.reduce((sum, run) => sum + runWidth(run, style, options), 0);
  };

  const text = doc.text.bind(doc) as TextCall;
  const drawRun = (run: Run, x: number, y: number, style: Style, options: TextOptions): void => {
    if (!run.face) {
      text(run.text, x, y, options);
      return;
    }
    const font = fontFor(run.face, style);
    const target = embedded.get(font)!;
    (doc.internal as unknown as PageWriting).write(
      glyphOperators(doc, target, shaped(font, run.text), run.text, x, y, style === 'bold' && !run.face.bold),
    );
  };
  const drawLine = (line: string, x: number, y: number, options: TextOptions): void => {
    const runs = runsOf(faces, line);
    if (!runs) {
      text(line, x, y, options);
      return;
    }
    const { align, maxWidth: _maxWidth, ...rest } = options;
    const style = styleOf();
    const size = doc.getFontSize() / doc.internal.scaleFactor;
    const widths = runs.map((run) => runWidth(run, style) * size);
    const total = widths.reduce((sum, width) => sum + width, 0);
    let at = align === 'right' ? x - total : align === 'center' ? x - total / 2 : x;
    runs.forEach((run, index) => {
      drawRun(run, at, y, style, rest);
      at += widths[index]!;
    });
  };
  doc.text = ((given: string | string[], x: number, y: number, options: TextOptions = {}) => {
    const lines = typeof given === 'string' ? given.split(/\r?\n/) : given;
    if (!lines.some((line) => typeof line === 'string' && SCRIPT_FACE_CHARACTER.test(line)))
      return text(given, x, y, options);
    const wrapped = options.maxWidth
      ? lines.flatMap((line) => doc.splitTextToSize(line, options.maxWidth!) as string[])
      : lines;
    const lineHeight =
      ((options.lineHeightFactor ?? doc.getLineHeightFactor()) * doc.getFontSize()) / doc.internal.scaleFactor;
    wrapped.forEach((line, index) => drawLine(line, x, y + index * lineHeight, options));
    return doc;
  }) as unknown as jsPDF['text'];
}

/** Registers a font of the document for each face and style, which the writer writes as the face's subset. */
export function registerScriptFaces(doc: jsPDF, faces: readonly ScriptFace[]): ScriptFonts {
  const ours = new Set(faces.map(familyName));
  // The writer's handlers of an added font would read it from a file: these are read already.
  const readers = Object.keys(writerEvents(doc).getTopics().addFont ?? {});
  wrapHandlers(doc, 'addFont', readers, (read) => (payload) => {
    if (!ours.has((payload as { font: { fontName: string } }).font.fontName)) read(payload);
  });
  const embedded = new Map<Font, EmbeddedScriptFont>();
  const byId = new Map<string, EmbeddedScriptFont>();
  for (const face of faces) {
    for (const [style, font] of [
      ['normal', face.regular],
      ['bold', face.bold],
    ] as const) {
      if (!font) continue;
      const id = doc.addFont(`${familyName(face)}-${style}`, familyName(face), style, undefined, 'Identity-H');
      const target = new EmbeddedScriptFont(font, id);
      embedded.set(font, target);
      byId.set(id, target);
    }
  }
  writerEvents(doc).subscribe('putFont', (payload) => {
    const { font, ...writing } = payload as {
      font: { id: string; objectNumber?: number; isAlreadyPutted?: boolean };
    } & FontWriting;
    const target = byId.get(font.id);
    if (!target) return;
    font.objectNumber = target.write(writing);
    font.isAlreadyPutted = true;
  });
  return { faces, embedded };
}

const number = (value: number): string => String(Math.round(value * 1000) / 1000);

/** The page operators that draw a shaped run with its baseline's start at (x, y) mm. */
function glyphOperators(
  doc: jsPDF,
  target: EmbeddedScriptFont,
  run: GlyphRun,
  typed: string,
  x: number,
  y: number,
  stroked: boolean,
): string {
  const scale = doc.internal.scaleFactor;
  const size = doc.getFontSize();
  const unit = size / target.font.unitsPerEm;
  const left = x * scale;
  const baseline = (doc.internal.pageSize.getHeight() - y) * scale;
  const color = colorOperands(doc.getTextColor());
  const lines = ['q', `${color} rg`];
  // Bold from a regular face: its outlines stroked as well, in the text's colour.
  if (stroked) lines.push(`${color} RG`, `${number(size * 0.04)} w`);
  lines.push('BT', `/${target.id} ${number(size)} Tf`);
  if (stroked) lines.push('2 Tr');
  lines.push(`/Span <</ActualText <FEFF${utf16Hex(typed)}>>> BDC`);
  let pen = 0;
  run.glyphs.forEach((glyph, index) => {
    const position = run.positions[index]!;
    const code = target.codeOf(glyph.id, glyph.codePoints);
    const gx = left + (pen + position.xOffset) * unit;
    const gy = baseline + position.yOffset * unit;
    lines.push(`1 0 0 1 ${number(gx)} ${number(gy)} Tm <${hex4(code)}> Tj`);
    pen += position.xAdvance;
  });
  lines.push('EMC', 'ET', 'Q');
  return lines.join('\n');
}

/** "#808080" gives "0.502 0.502 0.502". */
function colorOperands(hex: string): string {
  const digits = hex.replace(/^#/, '');
  return [0, 2, 4].map((at) => number(parseInt(digits.slice(at, at + 2), 16) / 255)).join(' ');
}
