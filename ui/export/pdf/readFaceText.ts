// The writer's text pass for the fonts of faces read once (embeddedFaces.ts):
// each character as its glyph's number in four hexadecimal digits, the glyph
// recorded as drawn with its width and its letter. The writer's pass copies
// each text character by character into another before it encodes it, and
// formats every number anew; here one pass over the face's arrays writes the
// same text, and records the same.

import type { jsPDF } from 'jspdf';

import { handlersCalling, wrapHandlers } from './writerEvents';

/** What the text pass reads and records of one document's font. */
export interface GlyphDrawing {
  /** The glyph of each UTF-16 code unit, 0 where the face has none. */
  glyphs: Uint16Array;
  /** The glyph's number in four hexadecimal digits. */
  hex(glyph: number): string;
  /** Records the glyph as drawn for the code unit. */
  draw(glyph: number, codeUnit: number): void;
}

/**
 * The text's glyph numbers, as the writer encodes them: a code unit the face
 * has no glyph for is dropped, except in the Latin-1 range, where glyph 0
 * is recorded and ends the text.
 */
function glyphText(drawing: GlyphDrawing, text: string): string {
  const { glyphs } = drawing;
  let encoded = '';
  for (let at = 0; at < text.length; at++) {
    const unit = text.charCodeAt(at);
    const glyph = glyphs[unit]!;
    if (glyph === 0 && unit >= 256) continue;
    drawing.draw(glyph, unit);
    if (glyph === 0) break;
    encoded += drawing.hex(glyph);
  }
  return encoded;
}

type Line = string | [string, ...unknown[]];

interface TextPass {
  text?: string | Line[];
  mutex: { activeFontKey: string; fonts: Record<string, { metadata?: unknown }>; isHex?: boolean };
}

/**
 * Runs the pass above instead of the writer's for text in a font that
 * `drawingOf` knows, and the writer's own for any other.
 */
export function encodeReadFaceTexts(doc: jsPDF, drawingOf: (metadata: unknown) => GlyphDrawing | undefined): void {
  // The writer's pass is the one that copies its arguments for each line.
  wrapHandlers(
    doc,
    'postProcessText',
    handlersCalling(doc, 'postProcessText', 'Object.assign'),
    (pass) => (payload) => {
      const writing = payload as TextPass;
      const font = writing.mutex.fonts[writing.mutex.activeFontKey];
      const drawing = font && drawingOf(font.metadata);
      if (!drawing) return pass(payload);
      const text = writing.text || '';
      const encode = (line: Line) => glyphText(drawing, typeof line === 'string' ? line : (line[0] ?? ''));
      if (!Array.isArray(text)) {
        writing.text = encode(text);
      } else {
        writing.text = text.map((line) =>
          Array.isArray(line) && line.length === 3 ? [encode(line), line[1], line[2]] : encode(line),
        );
        if (text.length === 0) return;
      }
      writing.mutex.isHex = true;
    },
  );
}
