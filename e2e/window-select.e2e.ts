// A drop-down in the real window under Xvfb shows its whole text: WebKitGTK
// lays a native <select> out from the GTK theme, and with the page's padding
// and line height it pushed the text down and cut its lower part. The check
// reads a screenshot of the focused currency drop-down of the new-portfolio
// dialog: its text stands inside its box with room above and below.

import { execFile } from 'node:child_process';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterAll, describe, expect, it } from 'vitest';

import { pollUntil, windowOf, windowSet, xdotoolOver, type WindowProcess } from './support/windowProcess';

const run = promisify(execFile);
const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
// The focus border of a field (--color-border-focus).
const FOCUS_GOLD = [184, 149, 106];
// A primary button's gold, as this build or an earlier one paints it.
const BUTTON_GOLDS = [
  [134, 103, 61],
  [184, 149, 106],
];
const SIDEBAR_WIDTH = 260;

const windows = windowSet();
const home = windows.home('rw-window-select-');

const waitForLine = (app: WindowProcess, line: string, ms?: number) =>
  pollUntil(`"${line}"`, () => (app.console().includes(line) ? true : undefined), { ms, from: app });

type Pixels = Map<string, [number, number, number]>;

async function readShot(id: string): Promise<{ pixels: Pixels; width: number; height: number }> {
  const shot = join(home, 'shot.png');
  await run('import', ['-window', id, shot]);
  const { stdout } = await run('convert', [shot, 'txt:-'], { maxBuffer: 1 << 28 });
  const pixels: Pixels = new Map();
  let [width, height] = [0, 0];
  for (const line of stdout.split('\n')) {
    const match = /^(\d+),(\d+): \((\d+),(\d+),(\d+)/.exec(line);
    if (!match) continue;
    const [x, y] = [Number(match[1]), Number(match[2])];
    pixels.set(`${x},${y}`, [Number(match[3]), Number(match[4]), Number(match[5])]);
    [width, height] = [Math.max(width, x + 1), Math.max(height, y + 1)];
  }
  return { pixels, width, height };
}

/** The middle of the gold "Create Portfolio" button of the empty dashboard (right of the sidebar), or undefined. */
function createButtonAt({ pixels }: { pixels: Pixels }): [number, number] | undefined {
  const found: [number, number][] = [];
  for (const [at, rgb] of pixels) {
    const [x, y] = at.split(',').map(Number) as [number, number];
    if (x > SIDEBAR_WIDTH && BUTTON_GOLDS.some((gold) => rgb.every((value, i) => Math.abs(value - gold[i]!) <= 6))) found.push([x, y]);
  }
  if (found.length < 500) return undefined;
  const mean = (values: number[]) => Math.round(values.reduce((sum, value) => sum + value, 0) / values.length);
  return [mean(found.map(([x]) => x)), mean(found.map(([, y]) => y))];
}

interface TextPlace {
  /** Rows between the box's top border and the text, and between the text and the bottom border. */
  above: number;
  below: number;
  height: number;
}

const isGold = (rgb: [number, number, number] | undefined) => rgb !== undefined && rgb.every((value, i) => Math.abs(value - FOCUS_GOLD[i]!) <= 10);

/**
 * Where the text of the field with the focus border stands inside that
 * border, or undefined before it is drawn. The border's top and bottom are
 * the rows that hold a run of its gold as wide as a dialog field; nothing else on the screen has one.
 */
function focusedFieldText(pixels: Pixels, width: number, height: number): TextPlace | undefined {
  const lines: { y: number; from: number; to: number }[] = [];
  for (let y = 0; y < height; y += 1) {
    let start = -1;
    for (let x = 0; x <= width; x += 1) {
      if (x < width && isGold(pixels.get(`${x},${y}`))) {
        if (start < 0) start = x;
      } else if (start >= 0) {
        if (x - start >= 300) lines.push({ y, from: start, to: x - 1 });
        start = -1;
      }
    }
  }
  if (lines.length < 2) return undefined;
  const top = lines[0]!;
  const bottom = lines[lines.length - 1]!;
  if (bottom.y - top.y < 20 || bottom.y - top.y > 60) return undefined;
  // The text: dark pixels left of the chevron, inside the border.
  const rows: number[] = [];
  for (let y = top.y + 1; y < bottom.y; y += 1) {
    for (let x = top.from + 4; x < top.to - 34; x += 1) {
      const rgb = pixels.get(`${x},${y}`);
      if (rgb && rgb[0] + rgb[1] + rgb[2] < 300) {
        rows.push(y);
        break;
      }
    }
  }
  if (rows.length === 0) return undefined;
  const [first, last] = [Math.min(...rows), Math.max(...rows)];
  return { above: first - top.y - 1, below: bottom.y - last - 1, height: last - first + 1 };
}

afterAll(() => windows.end());

describe.skipIf(!process.env.DISPLAY)('drop-downs in the real window', () => {
  it('show their whole text, centred in the box', async () => {
    const app = windows.start(WINDOW_PROGRAM, home);
    await waitForLine(app, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    const id = await windowOf(app);
    await new Promise((done) => setTimeout(done, 1_000));
    for (const pin of ['1357', '1357']) {
      await xdotoolOver(id, 'type', '--delay', '80', pin);
      await xdotoolOver(id, 'key', 'Return');
      await new Promise((done) => setTimeout(done, 1_000));
    }
    await waitForLine(app, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);
    await new Promise((done) => setTimeout(done, 1_000));
    // The empty dashboard's "Create Portfolio" opens the dialog with the focus on the name field;
    // two Tabs bring it to the currency drop-down.
    const [x, y] = await pollUntil('the create button', async () => createButtonAt(await readShot(id)), { from: app });
    await run('xdotool', ['windowraise', id, 'mousemove', '--window', id, String(x), String(y), 'click', '1']);
    await new Promise((done) => setTimeout(done, 1_000));
    await xdotoolOver(id, 'key', 'Tab', 'Tab');

    const place = await pollUntil(
      'the focused drop-down',
      async () => {
        const { pixels, width, height } = await readShot(id);
        return focusedFieldText(pixels, width, height);
      },
      { from: app },
    );
    // "USD - $": the dollar sign reaches above the capitals and below the line, 11 rows at 15 px. Cut, it
    // measured 10 rows, 16 above and 8 below it; whole, 11 above and 12 below.
    expect(place.height, JSON.stringify(place)).toBeGreaterThanOrEqual(11);
    expect(place.below, JSON.stringify(place)).toBeGreaterThanOrEqual(3);
    expect(Math.abs(place.above - place.below), JSON.stringify(place)).toBeLessThanOrEqual(3);
  });
});
