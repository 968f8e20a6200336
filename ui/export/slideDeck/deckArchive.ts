// The deck writer puts its parts into an archive of its zip library, which
// then stores, checksums and copies every one of them into one buffer; the
// deck would then be read apart again only to deflate each part. Instead the
// parts are taken as the writer adds them, and the writer's own archive is
// never made: `write` answers the parts, and deflateDeck.ts packs them.
//
// The writer hands each XML part over as a string, and the library encodes a
// string to UTF-8 in slices of 16 Ki code units, each slice on its own: a
// character outside the Basic Multilingual Plane (an emoji) that straddles two
// slices comes out as two surrogate halves (bytes that are not UTF-8), and the
// part is no longer XML. So every text part is encoded here in one piece, also
// those of the archives the writer still makes itself (a chart's workbook).
// A slide is taken with its tables' rows, which are written apart
// (deckTableMarks.ts), and empty notes pages are left out (deckNotes.ts).

import JSZip from 'jszip';

import { leavesOut, withoutLeftOutNotes, type LeftOutNotes } from './deckNotes';
import { slideWithTableRows } from './deckTableMarks';

/** The parts of a deck, name to bytes, in the order the writer added them. */
export type DeckParts = Map<string, Uint8Array>;

type AddFile = (this: JSZip, name: string, data?: unknown, options?: JSZip.JSZipFileOptions) => unknown;
type Generate = (this: JSZip, options?: JSZip.JSZipGeneratorOptions) => Promise<unknown>;
interface Archive {
  root: string;
  files: object;
}

const encoder = new TextEncoder();

const isSlide = (name: string) => name.startsWith('ppt/slides/slide');
/** The part that only a deck's archive holds. */
const PRESENTATION = 'ppt/presentation.xml';

// Keyed by an archive's entries, which its folder views share with it.
const partsOf = new WeakMap<object, DeckParts>();
const decks = new WeakSet<object>();
/** Archives given a part in a form not taken here (they are not decks the writer makes). */
const untaken = new WeakSet<object>();
const leftOutOf = new WeakMap<object, LeftOutNotes>();

function leftOutNotes(files: object): LeftOutNotes {
  const leftOut = leftOutOf.get(files) ?? new Set<string>();
  leftOutOf.set(files, leftOut);
  return leftOut;
}

function binaryBytes(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

/** A part's bytes as the library would store them, or null for a form not taken here. */
function partBytes(name: string, data: unknown, options: JSZip.JSZipFileOptions | undefined): Uint8Array | null {
  if (typeof data === 'string') {
    if (options?.base64) return binaryBytes(atob(data));
    if (options?.binary) return binaryBytes(data);
    return isSlide(name) ? slideWithTableRows(data) : encoder.encode(data);
  }
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  return null;
}

let installed = false;

/**
 * Makes the writer's archives keep each part as it is added, and a deck's
 * archive answer its parts (DeckParts) where the writer asks for its bytes.
 */
export function takeDeckParts(): void {
  if (installed) return;
  installed = true;
  const prototype = JSZip.prototype as unknown as { file: AddFile; generateAsync: Generate };
  const addFile = prototype.file;
  const generate = prototype.generateAsync;
  prototype.file = function (this: JSZip, ...args: Parameters<AddFile>) {
    // Reading a part (one argument) is the library's own.
    if (args.length < 2) return addFile.apply(this, args);
    const [name, data, options] = args;
    const { root, files } = this as unknown as Archive;
    const path = root + name;
    if (decks.has(files) && typeof data === 'string' && leavesOut(path, data, leftOutNotes(files))) return this;
    const bytes = partBytes(path, data, options);
    if (!bytes) {
      untaken.add(files);
      return addFile.apply(this, args);
    }
    const parts = partsOf.get(files) ?? new Map<string, Uint8Array>();
    partsOf.set(files, parts.set(path, bytes));
    if (path === PRESENTATION && typeof data === 'string') decks.add(files);
    // Bytes keep the library from slicing the text; a deck's archive is never generated.
    return addFile.call(this, name, bytes, { ...options, base64: false, binary: true });
  };
  prototype.generateAsync = function (this: JSZip, ...args: Parameters<Generate>) {
    const { files } = this as unknown as Archive;
    if (!decks.has(files)) return generate.apply(this, args);
    if (untaken.has(files)) return Promise.reject(new Error('The slide-deck writer added a part of an unknown form'));
    return Promise.resolve(
      withoutLeftOutNotes(partsOf.get(files) ?? new Map<string, Uint8Array>(), leftOutNotes(files)),
    );
  };
}

/** The parts the writer answered for a deck's bytes. */
export function deckPartsOf(written: unknown): DeckParts {
  if (!(written instanceof Map)) throw new Error('The slide-deck writer produced no parts');
  return written as DeckParts;
}
