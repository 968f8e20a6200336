// Byte views shared by the exports. Kept apart from the PDF report, so that
// the slide deck does not load the PDF writer for it.

/** The same bytes as a byte array. */
export function toUint8Array(buffer: ArrayBuffer | ArrayBufferView): Uint8Array {
  if (buffer instanceof Uint8Array) return buffer;
  if (ArrayBuffer.isView(buffer)) return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  return new Uint8Array(buffer);
}
