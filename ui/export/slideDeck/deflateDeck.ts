// The deck's archive, packed from the writer's parts (deckArchive.ts) with
// every part deflated; stored as they come, a large deck would be many times
// the size it needs and too large to hand to the host. The engine's own
// deflate does it where there is one: the parts of a deck of thousands of
// rows are megabytes of XML, which a deflate written in JavaScript takes most
// of the deck's time over.

import { Zip, ZipPassThrough, zipSync, type FlateError } from 'fflate';

import type { DeckParts } from './deckArchive';
import { joinedBytes } from './joinedBytes';

/** The archive of the parts, each deflated, in their order. */
export async function packDeck(parts: DeckParts): Promise<Uint8Array> {
  if (!hasNativeDeflate()) return zipSync(Object.fromEntries(parts), { level: 6 });
  return packed(parts);
}

function hasNativeDeflate(): boolean {
  try {
    new CompressionStream('deflate-raw');
    return true;
  } catch {
    // An engine without raw deflate streams packs with the library's own.
    return false;
  }
}

/** An archive entry whose bytes the engine deflates; the archive computes its checksum and size. */
class NativeDeflate extends ZipPassThrough {
  private readonly writer: WritableStreamDefaultWriter<BufferSource>;
  private readonly output: ReadableStreamDefaultReader<Uint8Array<ArrayBuffer>>;

  constructor(filename: string) {
    super(filename);
    this.compression = 8;
    const stream = new CompressionStream('deflate-raw');
    this.writer = stream.writable.getWriter();
    this.output = stream.readable.getReader();
  }

  override process(chunk: Uint8Array, final: boolean): void {
    void this.writer.write(chunk as Uint8Array<ArrayBuffer>).catch(() => {
      // A failed write also fails the read below, which reports it.
    });
    if (final) {
      void this.writer.close().catch(() => {
        // As above.
      });
      void this.forward();
    }
  }

  /** Hands the deflated bytes on to the archive as they come, the last with the final mark. */
  private async forward(): Promise<void> {
    try {
      for (;;) {
        const { done, value } = await this.output.read();
        if (done) break;
        this.ondata(null, value, false);
      }
      this.ondata(null, new Uint8Array(0), true);
    } catch (cause) {
      const failure = new Error(cause instanceof Error ? cause.message : 'Deflating a part of the deck failed');
      this.ondata(Object.assign(failure, { code: 0 }) satisfies FlateError, new Uint8Array(0), true);
    }
  }
}

function packed(parts: DeckParts): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    const archive = new Zip((error, chunk, final) => {
      if (error) {
        reject(error);
        return;
      }
      chunks.push(chunk);
      if (final) resolve(joinedBytes(chunks));
    });
    for (const [name, bytes] of parts) {
      // Empty parts have nothing to deflate.
      const entry = bytes.length > 0 ? new NativeDeflate(name) : new ZipPassThrough(name);
      archive.add(entry);
      entry.push(bytes, true);
    }
    archive.end();
  });
}
