// The deck writer stores every part of its archive uncompressed, whatever
// its compression option says; a large deck would then be many times the
// size it needs and too large to hand to the host. Re-packing deflates them.

import { unzipSync, zipSync } from 'fflate';

/** The same archive with every part deflated, in the same order. */
export function deflateParts(archive: Uint8Array): Uint8Array {
  return zipSync(unzipSync(archive), { level: 6 });
}
