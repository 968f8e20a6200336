// A face read once and shared by documents gives each of them the very bytes
// the writer writes when it reads the face's file itself for that document.

import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';

import { addReadFace, base64Bytes, readFace } from './embeddedFaces';

async function faceFile(): Promise<string> {
  const { default: dataUrl } = await import('dejavu-fonts-ttf/ttf/DejaVuSans.ttf?inline');
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

const face = () => readFace('DejaVu Sans', async () => base64Bytes(await faceFile()));

/** A page of the lines in the face, given to the document by `addFace`, with the date and file id fixed. */
async function documentBytes(
  lines: readonly (string | string[])[],
  addFace: (doc: jsPDF) => Promise<void>,
): Promise<Uint8Array> {
  const doc = new jsPDF({ unit: 'mm', format: 'a4', compress: true });
  doc.setCreationDate(new Date(Date.UTC(2026, 0, 2)));
  doc.setFileId('00000000000000000000000000000000');
  await addFace(doc);
  doc.setFont('Face', 'normal');
  lines.forEach((line, index) => doc.text(line, 10, 20 + 10 * index));
  return new Uint8Array(doc.output('arraybuffer'));
}

const ownReading = async (doc: jsPDF) => {
  doc.addFileToVFS('Face-normal.ttf', await faceFile());
  doc.addFont('Face-normal.ttf', 'Face', 'normal', undefined, 'Identity-H');
};

const readOnce = async (doc: jsPDF) => addReadFace(doc, await face(), 'Face', 'normal');

describe('a face read once', () => {
  // "й", "ё" and "é" are compound glyphs, drawn from the glyphs of their parts.
  it.each([
    [
      'Cyrillic and Latin, with compound glyphs',
      ['Вклад номер 1 с описанием', 'Счёт й café', 'Вклад номер 1 с описанием'],
    ],
    ['another document with other glyphs', ['Αθήνα', '12 345,67 €']],
    ['the first glyphs again, their program kept', ['Вклад номер 1 с описанием', 'Счёт й café']],
    // The face has no glyph for either: the writer drops the first and ends the text at the second.
    ['characters the face lacks', ['Счёт 中 12', 'Счёт \u0085 the rest']],
    ['lines drawn in one call', [['Вклад номер 2', 'Доход 3'], []]],
    ['nothing drawn in the face', []],
  ])('%s: the same bytes as the writer reading the file', async (_, lines) => {
    expect(await documentBytes(lines, readOnce)).toEqual(await documentBytes(lines, ownReading));
  });

  it('is read once for every document', async () => {
    expect(await face()).toBe(await face());
  });
});
