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

/** Each page rendered by pdftoppm (at 100 dpi unless told), as the bytes of a PPM image. */
export function pdfPageImages(bytes: Uint8Array, resolution = 100): Buffer[] {
  return withPdfFile(bytes, (file, dir) => {
    execFileSync('pdftoppm', ['-r', String(resolution), file, join(dir, 'page')]);
    return readdirSync(dir)
      .filter((name) => name.endsWith('.ppm'))
      .sort()
      .map((name) => readFileSync(join(dir, name)));
  });
}

export interface InkBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The separate shapes of ink (dark pixels touching side by side or above
 * each other) of a PPM image within `area`, as their bounding boxes.
 */
export function inkShapes(ppm: Buffer, area: InkBox): InkBox[] {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.toString('latin1', 0, 64))!;
  const [headerLength, width, height] = [header[0].length, Number(header[1]), Number(header[2])];
  const dark = (x: number, y: number): boolean => {
    const at = headerLength + (y * width + x) * 3;
    return ppm[at]! + ppm[at + 1]! + ppm[at + 2]! < 384;
  };
  const seen = new Set<number>();
  const shapes: InkBox[] = [];
  const [left, top] = [Math.max(0, Math.floor(area.left)), Math.max(0, Math.floor(area.top))];
  const [right, bottom] = [Math.min(width - 1, Math.ceil(area.right)), Math.min(height - 1, Math.ceil(area.bottom))];
  for (let y = top; y <= bottom; y++) {
    for (let x = left; x <= right; x++) {
      if (seen.has(y * width + x) || !dark(x, y)) continue;
      const box = { left: x, top: y, right: x, bottom: y };
      const pending = [[x, y] as const];
      seen.add(y * width + x);
      while (pending.length > 0) {
        const [px, py] = pending.pop()!;
        Object.assign(box, {
          left: Math.min(box.left, px),
          top: Math.min(box.top, py),
          right: Math.max(box.right, px),
          bottom: Math.max(box.bottom, py),
        });
        for (const [nx, ny] of [
          [px + 1, py],
          [px - 1, py],
          [px, py + 1],
          [px, py - 1],
        ] as const) {
          if (nx < left || nx > right || ny < top || ny > bottom || seen.has(ny * width + nx) || !dark(nx, ny))
            continue;
          seen.add(ny * width + nx);
          pending.push([nx, ny]);
        }
      }
      shapes.push(box);
    }
  }
  return shapes;
}
