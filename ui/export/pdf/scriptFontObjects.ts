// A script face as the document embeds it: a TrueType subset of the glyphs
// the report drew, as a CID font whose character codes are the subset's
// glyph ids, with a map from each glyph back to the letters it stands for.

import type { Font, Subset } from 'fontkit/core';

import { binaryStream, putBinaryStream, type StreamOptions } from './binaryStreams';

/** What the writer hands a font's handler when it writes the document's fonts. */
export interface FontWriting {
  out: (line: string) => void;
  newObject: () => number;
  putStream: (stream: StreamOptions) => void;
}

/** The glyphs one face of a document drew, numbered as its subset numbers them. */
export class EmbeddedScriptFont {
  private readonly subset: Subset;
  private readonly letters = new Map<number, number[]>();
  /** The font's glyph ids by their codes. */
  private readonly glyphs = new Map<number, number>();

  constructor(
    readonly font: Font,
    /** The writer's key for the font (its resource name): "F17". */
    readonly id: string,
  ) {
    this.subset = font.createSubset();
  }

  /** The glyph's code in the document, taking it into the subset; `codePoints` the letters it stands for. */
  codeOf(glyphId: number, codePoints: readonly number[]): number {
    const code = this.subset.includeGlyph(glyphId);
    this.glyphs.set(code, glyphId);
    if (codePoints.length > 0 && !this.letters.has(code)) this.letters.set(code, [...codePoints]);
    return code;
  }

  /** Subset fonts are named with a tag of six capitals before the font's name. */
  get name(): string {
    const number = parseInt(this.id.replace(/\D/g, ''), 10) || 0;
    const tag = Array.from({ length: 6 }, (_, at) =>
      String.fromCharCode(65 + (Math.floor(number / 26 ** at) % 26)),
    ).join('');
    return `${tag}+${(this.font.postscriptName ?? 'Script').replace(/[^!-~]|[()<>[\]{}/%#]/g, '')}`;
  }

  /** Writes the font's objects; answers the number of its font dictionary. */
  write({ out, newObject, putStream }: FontWriting): number {
    const file = this.subset.encode();
    const scale = (value: number) => Math.round((value * 1000) / this.font.unitsPerEm);
    const fontFile = newObject();
    putBinaryStream(putStream, binaryStream(file), { addLength1: true, objectId: fontFile });
    out('endobj');
    const toUnicode = newObject();
    putStream({ data: toUnicodeMap(this.letters), objectId: toUnicode });
    out('endobj');
    const { bbox } = this.font;
    const descriptor = newObject();
    out('<<');
    out('/Type /FontDescriptor');
    out(`/FontName /${this.name}`);
    out(`/FontFile2 ${fontFile} 0 R`);
    out(`/FontBBox [${[bbox.minX, bbox.minY, bbox.maxX, bbox.maxY].map(scale).join(' ')}]`);
    out('/Flags 4');
    out('/ItalicAngle 0');
    out(`/Ascent ${scale(this.font.ascent)}`);
    out(`/Descent ${scale(this.font.descent)}`);
    out(`/CapHeight ${scale(this.font.capHeight || this.font.ascent)}`);
    out('/StemV 80');
    out('>>');
    out('endobj');
    const widths = Array.from({ length: Math.max(0, ...this.glyphs.keys()) + 1 }, (_, code) => {
      const glyphId = this.glyphs.get(code);
      return glyphId === undefined ? 0 : scale(this.font.getGlyph(glyphId).advanceWidth);
    });
    const descendant = newObject();
    out('<<');
    out('/Type /Font');
    out('/Subtype /CIDFontType2');
    out(`/BaseFont /${this.name}`);
    out('/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>');
    out(`/FontDescriptor ${descriptor} 0 R`);
    out(`/W [0 [${widths.join(' ')}]]`);
    out('/CIDToGIDMap /Identity');
    out('>>');
    out('endobj');
    const dictionary = newObject();
    out('<<');
    out('/Type /Font');
    out('/Subtype /Type0');
    out(`/BaseFont /${this.name}`);
    out('/Encoding /Identity-H');
    out(`/DescendantFonts [${descendant} 0 R]`);
    out(`/ToUnicode ${toUnicode} 0 R`);
    out('>>');
    out('endobj');
    return dictionary;
  }
}

export const hex4 = (value: number): string => value.toString(16).padStart(4, '0');

/** The text's UTF-16 code units in hexadecimal. */
export const utf16Hex = (text: string): string =>
  Array.from({ length: text.length }, (_, at) => hex4(text.charCodeAt(at))).join('');

/** The map from glyph codes to the letters each stands for (several for a ligature or a conjunct). */
function toUnicodeMap(letters: ReadonlyMap<number, readonly number[]>): string {
  const entries = [...letters]
    .sort(([a], [b]) => a - b)
    .map(([code, points]) => `<${hex4(code)}> <${utf16Hex(String.fromCodePoint(...points))}>`);
  const blocks: string[] = [];
  for (let at = 0; at < entries.length; at += 100) {
    const block = entries.slice(at, at + 100);
    blocks.push(`${block.length} beginbfchar`, ...block, 'endbfchar');
  }
  return [
    '/CIDInit /ProcSet findresource begin',
    '12 dict begin',
    'begincmap',
    '/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def',
    '/CMapName /Adobe-Identity-UCS def',
    '/CMapType 2 def',
    '1 begincodespacerange',
    '<0000> <ffff>',
    'endcodespacerange',
    ...blocks,
    'endcmap',
    'CMapName currentdict /CMap defineresource pop',
    'end',
    'end',
  ].join('\n');
}
