// A table whose rows are written here (deckTableXml.ts) stands in the deck
// writer's slide as one row marked with a cell's text; the slide's part then
// gets the table's rows in that row's place (deckArchive.ts).

import { joinedBytes } from './joinedBytes';

const encoder = new TextEncoder();
const ROW = '<a:tr ';
const ROW_END = '</a:tr>';
const MARK = /<a:t>(table-rows-\d+)<\/a:t>/;

/** Rows written and not yet put into their slide, by the text that marks them. */
const pending = new Map<string, Uint8Array>();
let marks = 0;
let decksBuilding = 0;

/** The text of the one cell that stands for `rows` (the rows' `<a:tr>` elements in UTF-8). */
export function markTableRows(rows: Uint8Array): string {
  const mark = `table-rows-${++marks}`;
  pending.set(mark, rows);
  return mark;
}

/** Builds one deck; rows that a deck which failed never wrote are let go once no deck is being built. */
export async function buildingDeck<T>(build: () => Promise<T>): Promise<T> {
  decksBuilding += 1;
  try {
    return await build();
  } finally {
    decksBuilding -= 1;
    if (decksBuilding === 0) pending.clear();
  }
}

/** A slide's XML in UTF-8, each marked row replaced by the rows it stands for. */
export function slideWithTableRows(xml: string): Uint8Array {
  const pieces: Uint8Array[] = [];
  let from = 0;
  for (let start = xml.indexOf(ROW); start >= 0; start = xml.indexOf(ROW, from)) {
    const end = xml.indexOf(ROW_END, start);
    const mark = end < 0 ? undefined : MARK.exec(xml.slice(start, end))?.[1];
    const rows = mark === undefined ? undefined : pending.get(mark);
    if (mark === undefined || !rows)
      throw new Error('The slide-deck writer wrote a table row that was not laid out for it');
    pending.delete(mark);
    pieces.push(encoder.encode(xml.slice(from, start)), rows);
    from = end + ROW_END.length;
  }
  pieces.push(encoder.encode(xml.slice(from)));
  return pieces.length === 1 ? pieces[0]! : joinedBytes(pieces);
}
