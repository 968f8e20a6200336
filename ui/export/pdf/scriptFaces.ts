// The fonts for the scripts that DejaVu Sans lacks: Chinese, Japanese,
// Korean, Devanagari and Thai. Each package cuts its face into files by
// Unicode range (a Chinese face into about a hundred); only the files that
// hold a report's characters are loaded, each in a chunk of its own, and kept
// for the next reports. Nothing here touches the page's document, so the
// loading runs in a worker as well.

import { create, registerFormat, registerShaper, type Font } from 'fontkit/core';
import { WOFFFont } from 'fontkit/formats/WOFFFont';
import { IndicShaper } from 'fontkit/shapers/IndicShaper';
import { ThaiShaper } from 'fontkit/shapers/ThaiShaper';

import { codePointRanges, inRanges, type CodePointRange } from './codePointRanges';
import { familyOrderFor, type ScriptFamily } from './scriptOrder';

registerFormat(WOFFFont);
registerShaper(IndicShaper);
registerShaper(ThaiShaper);

// Regular faces by file; the Devanagari and Thai faces have their bold too.
// The Chinese, Japanese and Korean bold faces would double megabytes of
// files: their bold text is drawn from the regular face, stroked.
const FILES = import.meta.glob<string>(
  [
    '../../../node_modules/@fontsource/noto-sans-sc/files/noto-sans-sc-*[0-9]-400-normal.woff',
    '../../../node_modules/@fontsource/noto-sans-jp/files/noto-sans-jp-*[0-9]-400-normal.woff',
    '../../../node_modules/@fontsource/nanum-gothic/files/nanum-gothic-*[0-9]-400-normal.woff',
    '../../../node_modules/@fontsource/noto-sans-devanagari/files/noto-sans-devanagari-devanagari-{400,700}-normal.woff',
    '../../../node_modules/@fontsource/noto-sans-thai/files/noto-sans-thai-thai-{400,700}-normal.woff',
  ],
  { query: '?inline', import: 'default' },
);

// Each package's ranges by piece: "[12]" for its numbered files, a script's name for the others.
const RANGE_LISTS = import.meta.glob<Record<string, string>>(
  '../../../node_modules/@fontsource/{noto-sans-sc,noto-sans-jp,nanum-gothic,noto-sans-devanagari,noto-sans-thai}/unicode.json',
  { eager: true, import: 'default' },
);

const PACKAGES: Record<ScriptFamily, string> = {
  chinese: 'noto-sans-sc',
  japanese: 'noto-sans-jp',
  korean: 'nanum-gothic',
  devanagari: 'noto-sans-devanagari',
  thai: 'noto-sans-thai',
};

/** One file of a face: the characters its package says it holds, and where it is. */
interface FacePiece {
  family: ScriptFamily;
  /** The package's name of the piece: "[12]", or a script's name. */
  piece: string;
  ranges: CodePointRange[];
  regular: () => Promise<string>;
  bold?: () => Promise<string>;
}

const FILE_NAME = /\/files\/(.+)-([a-z0-9]+)-([47]00)-normal\.woff$/;

function piecesOf(family: ScriptFamily): FacePiece[] {
  const name = PACKAGES[family];
  const ranges = RANGE_LISTS[`../../../node_modules/@fontsource/${name}/unicode.json`] ?? {};
  const pieces = new Map<string, FacePiece>();
  for (const [path, load] of Object.entries(FILES)) {
    const [, file, part, weight] = FILE_NAME.exec(path) ?? [];
    if (file !== name) continue;
    const piece = /^\d+$/.test(part!) ? `[${part}]` : part!;
    const list = ranges[piece];
    if (!list) continue;
    const entry = pieces.get(piece) ?? { family, piece, ranges: codePointRanges(list), regular: load };
    if (weight === '700') entry.bold = load;
    else entry.regular = load;
    pieces.set(piece, entry);
  }
  return [...pieces.values()];
}

const PIECES: Record<ScriptFamily, FacePiece[]> = {
  chinese: piecesOf('chinese'),
  japanese: piecesOf('japanese'),
  korean: piecesOf('korean'),
  devanagari: piecesOf('devanagari'),
  thai: piecesOf('thai'),
};

/** A loaded file of a face, regular and, where the package has one, bold. */
export interface ScriptFace {
  family: ScriptFamily;
  /** Unique among the faces: "chinese[12]". */
  key: string;
  regular: Font;
  bold: Font | undefined;
}

const bytesOf = (dataUrl: string): Uint8Array => {
  const binary = atob(dataUrl.slice(dataUrl.indexOf(',') + 1));
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
};

const fontOf = async (load: () => Promise<string>): Promise<Font> => {
  const font = create(bytesOf(await load()));
  if (!('layout' in font)) throw new Error('A script face file holds a collection of fonts');
  return font;
};

const loaded = new Map<FacePiece, Promise<ScriptFace>>();

function loadPiece(piece: FacePiece): Promise<ScriptFace> {
  let face = loaded.get(piece);
  if (!face) {
    face = Promise.all([fontOf(piece.regular), piece.bold ? fontOf(piece.bold) : undefined])
      .then(([regular, bold]) => ({ family: piece.family, key: `${piece.family}${piece.piece}`, regular, bold }))
      .catch((cause: unknown) => {
        loaded.delete(piece);
        throw cause;
      });
    loaded.set(piece, face);
  }
  return face;
}

/** The piece of the first family in the text's order that holds the character. */
function pieceFor(codePoint: number, order: readonly ScriptFamily[]): FacePiece | undefined {
  for (const family of order) {
    const piece = PIECES[family].find(({ ranges }) => inRanges(ranges, codePoint));
    if (piece) return piece;
  }
  return undefined;
}

/**
 * The faces that the texts' characters of these scripts are drawn from, in
 * the order their texts choose (a Japanese name's Han from the Japanese face):
 * each file that holds one of them, loaded once.
 */
export async function loadScriptFaces(texts: Iterable<string>): Promise<ScriptFace[]> {
  const pieces = new Set<FacePiece>();
  for (const text of texts) {
    const order = familyOrderFor(text);
    for (const character of text) {
      const families = order(character);
      if (families.length === 0) continue;
      const piece = pieceFor(character.codePointAt(0)!, families);
      if (piece) pieces.add(piece);
    }
  }
  return Promise.all([...pieces].map(loadPiece));
}
