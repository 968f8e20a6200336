// A drop-down in the real window under Xvfb shows its whole text: WebKitGTK
// lays a native <select> out from the GTK theme, and with the page's padding
// and line height it pushed the text down and cut its lower part. The check
// reads a screenshot of the focused currency drop-down of the new-portfolio
// dialog: its text stands inside its box with room above and below.

import { execFile } from 'node:child_process';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterAll, describe, expect, it } from 'vitest';

import { pollUntil, setUpPinIn, windowOf, windowSet, xdotoolOver, type WindowProcess } from './support/windowProcess';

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
const PIN = '1357';

const windows = windowSet();
const home = windows.home('rw-window-select-');

const waitForLine = (app: WindowProcess, line: string, ms?: number) =>
  pollUntil(`"${line}"`, () => (app.console().includes(line) ? true : undefined), { ms, from: app });

type Rgb = [number, number, number];

/** A screenshot of the window; `at` gives a pixel's colour, undefined outside it. */
interface Shot {
  width: number;
  height: number;
  at(x: number, y: number): Rgb | undefined;
}

async function readShot(id: string): Promise<Shot> {
  const shot = join(home, 'shot.png');
  await run('import', ['-window', id, shot]);
  // A binary PPM: "P6", the width, the height, "255", one whitespace, then three bytes a pixel, row by row.
  const { stdout } = await run('convert', [shot, '-depth', '8', 'ppm:-'], { encoding: 'buffer', maxBuffer: 1 << 28 });
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 64).toString('latin1'));
  if (!header) throw new Error('the screenshot did not convert to PPM');
  const [width, height, start] = [Number(header[1]), Number(header[2]), header[0].length];
  return {
    width,
    height,
    at(x, y) {
      if (x < 0 || y < 0 || x >= width || y >= height) return undefined;
      const offset = start + 3 * (y * width + x);
      return [stdout[offset]!, stdout[offset + 1]!, stdout[offset + 2]!];
    },
  };
}

/**
 * The middle of the gold "Create Portfolio" button of the empty dashboard
 * (right of the sidebar), or undefined before the dashboard is drawn: until
 * then the window may still show the PIN screen, whose button is gold too but
 * which has no sidebar with its gold title and active entry.
 */
function createButtonAt(shot: Shot): [number, number] | undefined {
  const found: [number, number][] = [];
  let inSidebar = 0;
  for (let y = 0; y < shot.height; y += 1) {
    for (let x = 0; x < shot.width; x += 1) {
      const rgb = shot.at(x, y)!;
      if (!BUTTON_GOLDS.some((gold) => rgb.every((value, i) => Math.abs(value - gold[i]!) <= 6))) continue;
      if (x > SIDEBAR_WIDTH) found.push([x, y]);
      else inSidebar += 1;
    }
  }
  if (found.length < 500 || inSidebar < 50) return undefined;
  const mean = (values: number[]) => Math.round(values.reduce((sum, value) => sum + value, 0) / values.length);
  return [mean(found.map(([x]) => x)), mean(found.map(([, y]) => y))];
}

interface TextPlace {
  /** Rows between the box's top border and the text, and between the text and the bottom border. */
  above: number;
  below: number;
  height: number;
}

const isGold = (rgb: Rgb | undefined) =>
  rgb !== undefined && rgb.every((value, i) => Math.abs(value - FOCUS_GOLD[i]!) <= 10);

interface GoldLine {
  y: number;
  from: number;
  to: number;
}

/** The top and bottom rows of a field's focus border. */
interface FocusBorder {
  top: GoldLine;
  bottom: GoldLine;
}

/**
 * The focus border of the focused field, or undefined before it is drawn: its
 * top and bottom are the rows that hold a run of its gold as wide as a dialog
 * field; nothing else on the screen has one.
 */
function focusBorder(shot: Shot): FocusBorder | undefined {
  const lines: GoldLine[] = [];
  for (let y = 0; y < shot.height; y += 1) {
    let start = -1;
    for (let x = 0; x <= shot.width; x += 1) {
      if (x < shot.width && isGold(shot.at(x, y))) {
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
  return { top, bottom };
}

/** Where the text stands inside the focus border, or undefined before it is drawn. */
function textInside(shot: Shot, { top, bottom }: FocusBorder): TextPlace | undefined {
  // The text: dark pixels left of the chevron, inside the border.
  const rows: number[] = [];
  for (let y = top.y + 1; y < bottom.y; y += 1) {
    for (let x = top.from + 4; x < top.to - 34; x += 1) {
      const rgb = shot.at(x, y);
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
    await setUpPinIn(app, id, PIN);
    await waitForLine(app, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);
    // The empty dashboard's "Create Portfolio" opens the dialog with the focus on the name field;
    // two Tabs bring it to the currency drop-down, below it.
    const [x, y] = await pollUntil('the create button', async () => createButtonAt(await readShot(id)), { from: app });
    await run('xdotool', ['windowraise', id, 'mousemove', '--window', id, String(x), String(y), 'click', '1']);
    const nameField = await pollUntil('the name field focused', async () => focusBorder(await readShot(id)), {
      from: app,
    });
    await xdotoolOver(id, 'key', 'Tab', 'Tab');

    const place = await pollUntil(
      'the focused drop-down',
      async () => {
        const shot = await readShot(id);
        const border = focusBorder(shot);
        return border && border.top.y > nameField.bottom.y ? textInside(shot, border) : undefined;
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
