// The report's fonts. A report whose user text is all Latin-1 is drawn in
// the standard Helvetica faces, which every PDF reader has and no file needs
// to carry. One with a name in another script (Greek, Cyrillic, Hebrew,
// Arabic...) embeds DejaVu Sans instead, regular and bold, loaded only then;
// the writer keeps of them only the glyphs the report uses. Names in Chinese,
// Japanese, Korean, Devanagari or Thai load the files of those scripts' faces
// that hold their characters as well (scriptFaces). User text is never
// italic: the few italic captions are the report's own Latin text and stay
// in Helvetica Oblique (DejaVu's oblique face lacks Arabic anyway).

import type { jsPDF } from 'jspdf';

import { reportTextFor, STANDARD_REPORT_TEXT, needsWideFont, type ReportText } from './reportText';
import { addReadFace, base64Bytes, readFace, type ReadFace } from './embeddedFaces';
import { startsRightToLeft } from './rightToLeftPasses';
import type { ScriptFace } from './scriptFaces';
import { isScriptFaceCharacter, SCRIPT_FACE_CHARACTER } from './scriptOrder';
import { registerScriptFaces, type ScriptFonts } from './scriptText';
import { handlersCalling, wrapHandlers } from './writerEvents';

export type FontStyle = 'normal' | 'bold' | 'italic';

export interface ReportFont {
  /** Whether the report's text must be reordered and shaped for right-to-left scripts. */
  rightToLeft: boolean;
  text: ReportText;
  /** The script faces' fonts, drawn from once the document's measures are cached. */
  scripts?: ScriptFonts;
}

const STANDARD_FAMILY = 'helvetica';

const STANDARD_FONT: ReportFont = { rightToLeft: false, text: STANDARD_REPORT_TEXT };

const WIDE_FAMILY = 'DejaVuSans';

type WideStyle = Exclude<FontStyle, 'italic'>;

// Each face as a data URL of its TrueType file, in a chunk of its own.
const FACES: Record<WideStyle, () => Promise<{ default: string }>> = {
  normal: () => import('dejavu-fonts-ttf/ttf/DejaVuSans.ttf?inline'),
  bold: () => import('dejavu-fonts-ttf/ttf/DejaVuSans-Bold.ttf?inline'),
};

/** The face of a style, loaded and read on first use and kept for the next reports. */
const wideFace = (style: WideStyle): Promise<ReadFace> =>
  readFace(`${WIDE_FAMILY}-${style}`, async () => {
    const { default: dataUrl } = await FACES[style]();
    return base64Bytes(dataUrl.slice(dataUrl.indexOf(',') + 1));
  });

const wideDocuments = new WeakSet<jsPDF>();

/** The family the document's text of a style is set in. */
export function fontFamilyOf(doc: jsPDF, style: FontStyle): string {
  return wideDocuments.has(doc) && style !== 'italic' ? WIDE_FAMILY : STANDARD_FAMILY;
}

/** The texts of other scripts' faces, when any of the texts needs a font wider than the standard faces. */
function facesNeededBy(texts: Iterable<string | null | undefined>): { scriptTexts: string[] } | null {
  let wide = false;
  const scriptTexts: string[] = [];
  for (const text of texts) {
    if (!needsWideFont(text)) continue;
    wide = true;
    if (SCRIPT_FACE_CHARACTER.test(text!)) scriptTexts.push(text!);
  }
  return wide ? { scriptTexts } : null;
}

const WIDE_STYLES = Object.keys(FACES) as WideStyle[];

const loadFaces = ({ scriptTexts }: { scriptTexts: string[] }) =>
  Promise.all([Promise.all(WIDE_STYLES.map(wideFace)), loadScriptFaces(scriptTexts)]);

/**
 * Loads and reads the faces that a report of these texts will embed, ahead
 * of it: they are kept for the session, and a face that fails to load is
 * tried again by the report itself.
 */
export async function loadReportFonts(texts: Iterable<string | null | undefined>): Promise<void> {
  const needs = facesNeededBy(texts);
  if (needs) await loadFaces(needs);
}

/**
 * Registers the font the report's texts need with the document and answers
 * it: the standard faces, or, when any of the texts holds a character they
 * cannot show, DejaVu Sans with a filter that keeps what it can draw.
 */
export async function embedReportFont(doc: jsPDF, texts: Iterable<string | null | undefined>): Promise<ReportFont> {
  const needs = facesNeededBy(texts);
  if (!needs) return STANDARD_FONT;
  const [faces, scriptFaces] = await loadFaces(needs);
  WIDE_STYLES.forEach((style, index) => addReadFace(doc, faces[index]!, WIDE_FAMILY, style));
  wideDocuments.add(doc);
  writeFontObjectsForReaders(doc);
  doc.setFont(WIDE_FAMILY, 'normal');
  const inScriptFace = (character: string) =>
    isScriptFaceCharacter(character) &&
    scriptFaces.some((face) => face.regular.hasGlyphForCodePoint(character.codePointAt(0)!));
  // A character counts as drawable when both faces have it: names stand in bold heads too.
  return {
    rightToLeft: true,
    text: reportTextFor(
      (character) =>
        faces.every((face) => (face.glyphs[character.codePointAt(0)!] ?? 0) > 0) || inScriptFace(character),
    ),
    scripts: scriptFaces.length > 0 ? registerScriptFaces(doc, scriptFaces) : undefined,
  };
}

/** The script faces for the texts, their code loaded only for a report that has such a text. */
async function loadScriptFaces(texts: readonly string[]): Promise<ScriptFace[]> {
  if (texts.length === 0) return [];
  const { loadScriptFaces: load } = await import('./scriptFaces');
  return load(texts);
}

// The writer names the character collection of an embedded font after its
// encoding ("Identity-H"), where the collection is "Identity"; readers then
// complain of an unknown collection ("Adobe-Identity-H") on every open.
// Its map from glyphs back to text also names, for each Arabic glyph, the
// presentation form that the shaping drew (U+FExx) rather than the letter
// typed, so a search for a typed word found nothing and copied text was not
// what was typed: each such entry names the letters the form stands for
// instead. A lam-alef ligature stands for two; the glyphs of a right-to-left
// run are drawn in visual order, and readers reverse the run's text as a
// whole, so the two are named in visual order too.
function writeFontObjectsForReaders(doc: jsPDF): void {
  wrapHandlers(doc, 'putFont', handlersCalling(doc, 'putFont', 'CIDFontType2'), (putFont) => (payload) => {
    const writing = payload as { out: (line: string) => void; putStream: (stream: { data: string }) => void };
    const { out, putStream } = writing;
    putFont({
      ...writing,
      out: (line: string) => out(line === '/Ordering (Identity-H)' ? '/Ordering (Identity)' : line),
      putStream: (stream: { data: string }) =>
        putStream(stream.data.startsWith('/CIDInit') ? { ...stream, data: typedLettersOf(stream.data) } : stream),
    });
  });
}

const PRESENTATION_FORM_ENTRY = /<([0-9a-f]{4})><(f[b-e][0-9a-f]{2})>/g;

const hexUnits = (text: string): string =>
  Array.from({ length: text.length }, (_, at) => text.charCodeAt(at).toString(16).padStart(4, '0')).join('');

/** The glyph map with every Arabic presentation form written as the letters it stands for. */
function typedLettersOf(cmap: string): string {
  return cmap.replace(PRESENTATION_FORM_ENTRY, (entry, glyph: string, unit: string) => {
    const form = String.fromCharCode(parseInt(unit, 16));
    const letters = form.normalize('NFKC');
    if (letters === form || letters.length === 0) return entry;
    const visual = startsRightToLeft(letters) ? [...letters].reverse().join('') : letters;
    return `<${glyph}><${hexUnits(visual)}>`;
  });
}
