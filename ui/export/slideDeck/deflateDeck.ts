// The deck writer stores every part of its archive uncompressed, whatever
// its compression option says; a large deck would then be many times the
// size it needs and too large to hand to the host. Re-packing deflates them.

import { unzipSync, Zip, ZipDeflate } from 'fflate';

/** Work between two pauses, in milliseconds: short enough not to be felt. */
const SLICE_MS = 40;

/**
 * The same archive with every part deflated, in the same order. Deflating
 * a large deck takes seconds, so `pause` lets the page run between parts
 * once a slice of work is done (a pause per part would cost more than it gives).
 */
export async function deflateParts(archive: Uint8Array, pause: () => Promise<void>): Promise<Uint8Array> {
  const chunks: Uint8Array[] = [];
  let failure: Error | null = null;
  const zip = new Zip((error, chunk) => {
    if (error) failure = error;
    else chunks.push(chunk);
  });
  let sliceStart = performance.now();
  for (const [name, data] of Object.entries(unzipSync(archive))) {
    const part = new ZipDeflate(name, { level: 6 });
    zip.add(part);
    part.push(data, true);
    if (performance.now() - sliceStart > SLICE_MS) {
      await pause();
      sliceStart = performance.now();
    }
  }
  zip.end();
  if (failure) throw failure;
  const packed = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.length, 0));
  let offset = 0;
  for (const chunk of chunks) {
    packed.set(chunk, offset);
    offset += chunk.length;
  }
  return packed;
}
