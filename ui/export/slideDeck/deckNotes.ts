// The deck writer gives every slide a notes page, one with no text when the
// slide has no notes (the deck's slides have none): with its relationships
// half of a deck's parts, each deflated on its own. A slide without a notes
// page shows the same empty notes, so an empty one is left out of the deck,
// with the slide's relationship to it and its content type.

const NOTES_PAGE = /^ppt\/notesSlides\/(notesSlide\d+\.xml)$/;
const NOTES_RELATIONSHIPS = /^ppt\/notesSlides\/_rels\/(notesSlide\d+\.xml)\.rels$/;
/** A run of text with something in it. */
const TEXT_RUN = /<a:r>(?:(?!<\/a:r>)[\s\S])*<a:t>[^<]/;
const CONTENT_TYPE = /<Override PartName="\/ppt\/notesSlides\/(notesSlide\d+\.xml)"[^>]*\/>/g;
const SLIDE_RELATIONSHIP = /<Relationship [^>]*Target="\.\.\/notesSlides\/(notesSlide\d+\.xml)"[^>]*\/>/g;
const CONTENT_TYPES = '[Content_Types].xml';
const isSlideRelationships = (name: string) => /^ppt\/slides\/_rels\/slide\d+\.xml\.rels$/.test(name);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The notes pages of one deck left out so far, by their file name. */
export type LeftOutNotes = Set<string>;

/**
 * Whether the part is an empty notes page, or the relationships of one left
 * out; such a part is added to `leftOut` and kept out of the deck.
 */
export function leavesOut(name: string, data: string, leftOut: LeftOutNotes): boolean {
  const page = NOTES_PAGE.exec(name)?.[1];
  if (page !== undefined) {
    if (TEXT_RUN.test(data)) return false;
    leftOut.add(page);
    return true;
  }
  const related = NOTES_RELATIONSHIPS.exec(name)?.[1];
  return related !== undefined && leftOut.has(related);
}

/** The parts with every mention of the notes pages left out taken out (in place). */
export function withoutLeftOutNotes(parts: Map<string, Uint8Array>, leftOut: LeftOutNotes): Map<string, Uint8Array> {
  if (leftOut.size === 0) return parts;
  const unmentioned = (pattern: RegExp, bytes: Uint8Array) =>
    encoder.encode(decoder.decode(bytes).replace(pattern, (whole, page: string) => (leftOut.has(page) ? '' : whole)));
  for (const [name, bytes] of parts) {
    if (name === CONTENT_TYPES) parts.set(name, unmentioned(CONTENT_TYPE, bytes));
    else if (isSlideRelationships(name)) parts.set(name, unmentioned(SLIDE_RELATIONSHIP, bytes));
  }
  return parts;
}
