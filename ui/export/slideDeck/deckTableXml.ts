// The rows of a slide's table, written straight to UTF-8. A deck of
// thousands of items is mostly table cells, and the deck writer spells every
// cell's text and look out again in a string of its own (four borders with
// every default each), which then has to be shortened and encoded: megabytes
// of text built and read twice. Here a cell's look is written once per kind
// of cell and copied as bytes, and only its text is encoded. The XML is the
// writer's own for the same cells, with the borders' defaults (a single solid
// line without arrowheads) left to the reader.

import type { DeckCell, DeckRow } from './deckCells';

/** The four borders of every cell, and its margin on every side. */
export interface TableLook {
  borderPt: number;
  borderColor: string;
  marginPt: number;
}

const EMU_PER_POINT = 12700;
const encoder = new TextEncoder();

/** The bytes around a cell's text, for one kind of cell. */
interface CellFrame {
  paragraph: Uint8Array;
  run: Uint8Array;
  paragraphEnd: Uint8Array;
  cellEnd: Uint8Array;
}

const ALIGNMENTS: Record<string, string> = { left: 'l', right: 'r', center: 'ctr' };

function cellFrame(cell: DeckCell, look: TableLook): CellFrame {
  const { fontSize, bold, italic, color, align, fill } = cell.options;
  const size = Math.round(fontSize * 100);
  const border = (side: string) =>
    `<a:${side} w="${Math.round(look.borderPt * EMU_PER_POINT)}" cap="flat" algn="ctr"><a:solidFill><a:srgbClr val="${look.borderColor}"/></a:solidFill><a:round/></a:${side}>`;
  const margin = Math.round(look.marginPt * EMU_PER_POINT);
  return {
    paragraph: encoder.encode(`<a:p><a:pPr algn="${ALIGNMENTS[align]}" indent="0" marL="0"><a:buNone/></a:pPr>`),
    run: encoder.encode(
      `<a:r><a:rPr lang="en-US" sz="${size}"${bold ? ' b="1"' : ''}${italic ? ' i="1"' : ''} dirty="0"><a:solidFill><a:srgbClr val="${color}"/></a:solidFill></a:rPr><a:t>`,
    ),
    paragraphEnd: encoder.encode(`<a:endParaRPr lang="en-US" sz="${size}" dirty="0"/></a:p>`),
    cellEnd: encoder.encode(
      `</a:txBody><a:tcPr marL="${margin}" marR="${margin}" marT="${margin}" marB="${margin}" anchor="ctr">` +
        ['lnL', 'lnR', 'lnT', 'lnB'].map(border).join('') +
        (fill ? `<a:solidFill><a:srgbClr val="${fill.color}"/></a:solidFill>` : '') +
        '  </a:tcPr> </a:tc>',
    ),
  };
}

const ROW_START = encoder.encode('<a:tr h="0">');
const ROW_END = encoder.encode('</a:tr>');
const CELL_START = encoder.encode('<a:tc>');
const TEXT_BODY = encoder.encode('<a:txBody><a:bodyPr/><a:lstStyle/>');
const RUN_END = encoder.encode('</a:t></a:r>');
/** The cells a cell spanning several columns covers. */
const COVERED_CELL = encoder.encode('<a:tc hMerge="1"><a:tcPr/></a:tc>');

const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
const SPECIAL = /[&<>"']/g;

/**
 * A cell's paragraphs, as the writer cuts them: each line feed (with any
 * carriage returns before it) ends one, unless the text ends with a line
 * feed, which the writer then keeps in one paragraph.
 */
function paragraphsOf(text: string): string[] {
  if (!text.includes('\n')) return [text];
  const lines = text.replace(/\r*\n/g, '\r\n');
  return lines.endsWith('\n') ? [lines] : lines.split('\r\n');
}

/** A growing buffer of bytes. */
class ByteWriter {
  private buffer = new Uint8Array(64 * 1024);
  private length = 0;

  private room(more: number): void {
    if (this.length + more <= this.buffer.length) return;
    const larger = new Uint8Array(Math.max(this.buffer.length * 2, this.length + more));
    larger.set(this.buffer.subarray(0, this.length));
    this.buffer = larger;
  }

  bytes(bytes: Uint8Array): void {
    this.room(bytes.length);
    this.buffer.set(bytes, this.length);
    this.length += bytes.length;
  }

  /** Text as UTF-8; a character outside the Basic Multilingual Plane stays whole. */
  text(text: string): void {
    // At most three bytes per UTF-16 code unit.
    this.room(text.length * 3);
    const buffer = this.buffer;
    let at = this.length;
    for (let i = 0; i < text.length; i++) {
      const code = text.charCodeAt(i);
      if (code >= 0x80) {
        at += encoder.encodeInto(text.slice(i), buffer.subarray(at)).written;
        break;
      }
      buffer[at++] = code;
    }
    this.length = at;
  }

  taken(): Uint8Array {
    return this.buffer.slice(0, this.length);
  }
}

/** Writes the rows of tables of one look, each table's rows as one run of bytes. */
export class TableRowWriter {
  private readonly frames = new Map<string, CellFrame>();

  constructor(private readonly look: TableLook) {}

  private frameOf(cell: DeckCell): CellFrame {
    const { fontSize, bold, italic, color, align, fill } = cell.options;
    const key = `${fontSize} ${bold} ${italic} ${color} ${align} ${fill?.color ?? ''}`;
    let frame = this.frames.get(key);
    if (!frame) {
      frame = cellFrame(cell, this.look);
      this.frames.set(key, frame);
    }
    return frame;
  }

  /** The `<a:tr>` elements of the rows, in UTF-8. */
  rows(rows: readonly DeckRow[]): Uint8Array {
    const out = new ByteWriter();
    for (const row of rows) {
      out.bytes(ROW_START);
      for (const cell of row) {
        const frame = this.frameOf(cell);
        const span = cell.options.colspan ?? 1;
        out.bytes(span > 1 ? encoder.encode(`<a:tc gridSpan="${span}">`) : CELL_START);
        out.bytes(TEXT_BODY);
        for (const paragraph of paragraphsOf(cell.text)) {
          out.bytes(frame.paragraph);
          // An empty paragraph has no run, only its end's size.
          if (paragraph) {
            out.bytes(frame.run);
            out.text(paragraph.replace(SPECIAL, (character) => ENTITIES[character]!));
            out.bytes(RUN_END);
          }
          out.bytes(frame.paragraphEnd);
        }
        out.bytes(frame.cellEnd);
        for (let covered = 1; covered < span; covered++) out.bytes(COVERED_CELL);
      }
      out.bytes(ROW_END);
    }
    return out.taken();
  }
}
