// Records and a text reader for the report's tests.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export { asset, expense, holdings, income, liability, portfolio } from '../../../shared/analytics/__fixtures__/records';

/** Runs `read` on the bytes written to a file of their own, which is removed after. */
function withPdfFile<T>(bytes: Uint8Array, read: (file: string, dir: string) => T): T {
  const dir = mkdtempSync(join(tmpdir(), 'rw-pdf-'));
  try {
    const file = join(dir, 'report.pdf');
    writeFileSync(file, bytes);
    return read(file, dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Each page's text as pdftotext reads it in layout mode. */
export function pdfPages(bytes: Uint8Array, password?: string): string[] {
  return withPdfFile(bytes, (file) => {
    const args = ['-layout', ...(password ? ['-upw', password] : []), file, '-'];
    return execFileSync('pdftotext', args, { encoding: 'utf8' }).split('\f').slice(0, -1);
  });
}

/** The document's fonts as pdffonts lists them (name, type, encoding, embedded...), with what it complained of. */
export function pdfFonts(bytes: Uint8Array): string {
  return withPdfFile(bytes, (file) => {
    const run = spawnSync('pdffonts', [file], { encoding: 'utf8' });
    return `${run.stdout}${run.stderr}`;
  });
}

/** The document's title as pdfinfo reads it (after decrypting with the password, when given). */
export function pdfTitle(bytes: Uint8Array, password?: string): string {
  return withPdfFile(bytes, (file) => {
    const info = execFileSync('pdfinfo', [...(password ? ['-upw', password] : []), file], { encoding: 'utf8' });
    return /^Title:\s*(.*)$/m.exec(info)?.[1] ?? '';
  });
}

export interface PdfWord {
  text: string;
  /** Points from the page's left edge and top. */
  xMin: number;
  xMax: number;
  yMin: number;
}

/** Each page's words with their boxes, as pdftotext -bbox reads them. */
export function pdfWords(bytes: Uint8Array): PdfWord[][] {
  return withPdfFile(bytes, (file) => {
    const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
    return html
      .split('<page ')
      .slice(1)
      .map((page) =>
        [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)].map(
          (m) => ({ text: m[4] ?? '', xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]) }),
        ),
      );
  });
}

/** Each page rendered by pdftoppm at 100 dpi, as the bytes of a PPM image. */
export function pdfPageImages(bytes: Uint8Array): Buffer[] {
  return withPdfFile(bytes, (file, dir) => {
    execFileSync('pdftoppm', ['-r', '100', file, join(dir, 'page')]);
    return readdirSync(dir)
      .filter((name) => name.endsWith('.ppm'))
      .sort()
      .map((name) => readFileSync(join(dir, name)));
  });
}
