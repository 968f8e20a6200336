import { describe, expect, it } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import type { Asset, Portfolio } from '../../shared/domain';
import { buildPdfReportDocument, toUint8Array } from '../pdfReport';
import {
  asset,
  inkShapes,
  pdfFonts,
  pdfPageImages,
  pdfPages,
  pdfWords,
  portfolio,
  type InkBox,
} from './__fixtures__/reportFixtures';

async function reportOf(owner: Partial<Portfolio>, assets: Asset[]): Promise<Uint8Array> {
  const named = portfolio(owner);
  const summary = computeSummary(assets, [], [], [], undefined, named.baseCurrency, {});
  const doc = await buildPdfReportDocument({
    portfolio: named,
    assets,
    liabilities: [],
    incomes: [],
    expenses: [],
    summary,
    exchangeRates: {},
  });
  return toUint8Array(doc.output('arraybuffer'));
}

describe('names in scripts with faces of their own', () => {
  // Guards against "上海浦东公寓" printing as "?" and "मुंबई फ्लैट निवेश" as "? ? ?" while the deck shows them.
  it.each([
    ['Chinese', '上海浦东公寓', /NotoSansSC/],
    ['Japanese', '家族の資産 2026', /NotoSansJP/],
    ['Korean', '서울 아파트 투자', /NanumGothic/],
    ['Hindi', 'मुंबई फ्लैट निवेश', /NotoSansDevanagari/],
    ['Thai', 'ที่ดินเชียงใหม่ ปั่น', /NotoSansThai/],
    [
      'Chinese with an emoji, which no font has, keeping its placeholder',
      '上海 \u{1F3E0} 公寓',
      /NotoSansSC/,
      '上海 ? 公寓',
    ],
  ])('%s prints as typed, from an embedded subset of its face', async (_, name, face, shown = name) => {
    const bytes = await reportOf({ name }, [asset({ category: 'CASH', description: name, marketValue: 10 })]);
    const text = pdfPages(bytes).join('\n');
    expect(text).toContain(`Portfolio: ${shown}`);
    expect(text).toMatch(new RegExp(`${shown.replace('?', '\\?')}\\s+-\\s+Illiquid`));
    const fonts = pdfFonts(bytes);
    const line = fonts.split('\n').find((each) => face.test(each)) ?? '';
    // Named as a subset ("ABCDEF+"), embedded, as a subset, with a map back to text.
    expect(line).toMatch(/^[A-Z]{6}\+\S+\s+CID TrueType\s+Identity-H\s+yes yes yes/);
    expect(fonts).not.toMatch(/Error/i);
  });
});

describe('marks on their letters', () => {
  const DPI = 300;
  const toPixels = (points: number) => (points * DPI) / 72;

  // Unshaped, the reph of "कर्म" stood as a letter with a virama below it before "म", and the Thai
  // vowel and tone marks of "ปั่น" were drawn at one height, one over the other.
  it("the reph stands above the word's last letter; a Thai tone mark above the vowel mark under it", async () => {
    const bytes = await reportOf({ name: 'कर्म कम ปั่น' }, []);
    const words = pdfWords(bytes)[0]!;
    const [page] = pdfPageImages(bytes, DPI);
    /** The word's shapes, in its box with room above for the marks, down to `bottom` pixels below the box's top. */
    const shapesOf = (text: string, bottom = 70): InkBox[] => {
      const word = words.find((each) => each.text === text)!;
      const top = toPixels(word.yMin);
      return inkShapes(page!, {
        left: toPixels(word.xMin) - 2,
        right: toPixels(word.xMax) + 2,
        top: top - 20,
        bottom: top + bottom,
      });
    };

    // Devanagari: the headline joins the letters; "कम" has nothing above it, "कर्म" its reph only, on the right.
    const [plain] = shapesOf('कम');
    const word = words.find((each) => each.text === 'कर्म')!;
    const headline = plain!.top - (toPixels(word.yMin) - 20);
    const above = shapesOf('कर्म', headline - 22);
    expect(above).toHaveLength(1);
    const middle = (toPixels(word.xMin) + toPixels(word.xMax)) / 2;
    expect(above[0]!.left).toBeGreaterThan(middle);

    // Thai: the marks are the shapes that end above the last letter's top; the tone mark higher, over the vowel.
    const thai = shapesOf('ปั่น').sort((a, b) => a.left - b.left);
    const last = thai.at(-1)!;
    const marks = thai.filter((shape) => shape.bottom < last.top).sort((a, b) => a.top - b.top);
    expect(marks).toHaveLength(2);
    const [tone, vowel] = marks as [InkBox, InkBox];
    expect(tone.bottom).toBeLessThan(vowel.top);
    expect(tone.left).toBeLessThan(vowel.right);
    expect(vowel.left).toBeLessThan(tone.right);
  });
});
