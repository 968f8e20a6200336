// The deck writer hands each XML part to its archive library as a string,
// and the library encodes a string to UTF-8 in slices of 16 Ki code units,
// each slice on its own: a character outside the Basic Multilingual Plane (an
// emoji) that straddles two slices comes out as two surrogate halves (bytes
// that are not UTF-8; two U+FFFD under Node), and the part is no longer XML.
// Handing the library each text part already encoded leaves it nothing to
// slice but bytes.
//
// The writer also spells out every default of each table cell's four borders;
// a deck of thousands of rows then carries megabytes of them, which the
// packing has to read and deflate. Slides are handed over with those
// defaults left to the reader.

import JSZip from 'jszip';

type AddFile = (this: JSZip, name: string, data?: unknown, options?: JSZip.JSZipFileOptions) => unknown;

const encoder = new TextEncoder();

// As the writer spells a solid cell border: a single line with no arrowheads
// is what a reader assumes when these are absent.
const BORDER_DEFAULTS: ReadonlyArray<readonly [string, string]> = [
  [' cap="flat" cmpd="sng" algn="ctr">', ' cap="flat" algn="ctr">'],
  [
    '<a:prstDash val="solid"/><a:round/><a:headEnd type="none" w="med" len="med"/><a:tailEnd type="none" w="med" len="med"/>',
    '<a:round/>',
  ],
];

/** A slide's XML with its cell borders' default attributes and elements left out. */
function withoutBorderDefaults(xml: string): string {
  let shorter = xml;
  for (const [spelled, short] of BORDER_DEFAULTS) shorter = shorter.replaceAll(spelled, short);
  return shorter;
}

const isSlide = (name: string) => name.startsWith('ppt/slides/slide');
let encodingWhole = false;

/** Makes every text part added to an archive from now on be encoded in one piece. */
export function encodeTextPartsWhole(): void {
  if (encodingWhole) return;
  encodingWhole = true;
  const prototype = JSZip.prototype as unknown as { file: AddFile };
  const addFile = prototype.file;
  prototype.file = function (this: JSZip, ...args: Parameters<AddFile>) {
    const [name, data, options] = args;
    // Reading a part (one argument) and adding Base64 or binary data keep their own form.
    if (args.length < 2 || typeof data !== 'string' || options?.base64 || options?.binary)
      return addFile.apply(this, args);
    return addFile.call(this, name, encoder.encode(isSlide(name) ? withoutBorderDefaults(data) : data), options);
  };
}
