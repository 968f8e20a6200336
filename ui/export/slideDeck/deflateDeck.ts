// The deck writer stores every part of its archive uncompressed, whatever
// its compression option says; a large deck would then be many times the
// size it needs and too large to hand to the host. Re-packing deflates them,
// with the engine's own deflate where it has one: the parts of a deck of
// thousands of rows are megabytes of XML, which a deflate written in
// JavaScript takes most of the deck's time over.

import { unzipSync, Zip, ZipPassThrough, zipSync, type FlateError } from 'fflate';

/** The same archive with every part deflated, in the same order. */
export async function deflateParts(archive: Uint8Array): Promise<Uint8Array> {
  const parts = unzipSync(archive);
  if (!hasNativeDeflate()) return zipSync(parts, { level: 6 });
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

function packed(parts: Record<string, Uint8Array>): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    const archive = new Zip((error, chunk, final) => {
      if (error) {
        reject(error);
        return;
      }
      chunks.push(chunk);
      if (final) resolve(joined(chunks));
    });
    for (const [name, bytes] of Object.entries(parts)) {
      // Folders and empty parts have nothing to deflate.
      const entry = bytes.length > 0 ? new NativeDeflate(name) : new ZipPassThrough(name);
      archive.add(entry);
      entry.push(bytes, true);
    }
    archive.end();
  });
}

function joined(chunks: readonly Uint8Array[]): Uint8Array {
  let length = 0;
  for (const chunk of chunks) length += chunk.length;
  const whole = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    whole.set(chunk, offset);
    offset += chunk.length;
  }
  return whole;
}
