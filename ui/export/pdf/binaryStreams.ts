// Binary streams (font programs) put into a document. The writer takes a
// stream as text; it deflates it from a byte copy of that text and turns the
// deflated bytes back into text one at a time, which for a font program of a
// hundred kilobytes and more took longer than the deflating. Here the bytes
// are deflated as they are, by the same deflate with the same settings, and
// turned into text in blocks: the stream comes out the same.

import { zlibSync } from 'fflate';
import { jsPDF } from 'jspdf';

/** A stream's bytes as the writer's text, and deflated as the writer deflates them. */
export interface BinaryStream {
  text: string;
  deflated: string;
}

function binaryText(bytes: Uint8Array): string {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return text;
}

export const binaryStream = (bytes: Uint8Array): BinaryStream => ({
  text: binaryText(bytes),
  deflated: binaryText(zlibSync(bytes)),
});

export interface StreamOptions {
  data: string;
  addLength1?: boolean;
  objectId?: number;
}

interface Filtered {
  data: string;
  reverseChain: string;
}

type StreamFilters = (data: string, filters: unknown) => Filtered;

const deflates = (filters: unknown): boolean =>
  Array.isArray(filters) && filters.length === 1 && filters[0] === 'FlateEncode';

/**
 * Puts the stream through the writer's `putStream`, which writes its
 * dictionary and, in a document that deflates its streams, finds it deflated.
 */
export function putBinaryStream(
  putStream: (stream: StreamOptions) => void,
  stream: BinaryStream,
  options: Omit<StreamOptions, 'data'>,
): void {
  const writer = jsPDF.API as unknown as { processDataByFilters: StreamFilters };
  const filter = writer.processDataByFilters;
  writer.processDataByFilters = (data, filters) =>
    data === stream.text && deflates(filters)
      ? { data: stream.deflated, reverseChain: '/FlateDecode' }
      : filter(data, filters);
  try {
    putStream({ ...options, data: stream.text });
  } finally {
    writer.processDataByFilters = filter;
  }
}
