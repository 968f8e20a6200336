import { describe, expect, it } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import type { Asset, Portfolio } from '../../shared/domain';
import { buildPdfReportDocument, toUint8Array } from '../pdfReport';
import { asset, pdfFonts, pdfPages, portfolio } from './__fixtures__/reportFixtures';

async function reportOf(owner: Partial<Portfolio>, assets: Asset[]): Promise<Uint8Array> {
  const named = portfolio(owner);
  const summary = computeSummary(assets, [], [], [], undefined, named.baseCurrency, {});
  const doc = await buildPdfReportDocument({ portfolio: named, assets, liabilities: [], incomes: [], expenses: [], summary, exchangeRates: {} });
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
  ])('%s prints as typed, from an embedded subset of its face', async (_, name, face) => {
    const bytes = await reportOf({ name }, [asset({ category: 'CASH', description: name, marketValue: 10 })]);
    const text = pdfPages(bytes).join('\n');
    expect(text).toContain(`Portfolio: ${name}`);
    expect(text).toMatch(new RegExp(`${name}\\s+-\\s+Illiquid`));
    const fonts = pdfFonts(bytes);
    const line = fonts.split('\n').find((each) => face.test(each)) ?? '';
    // Named as a subset ("ABCDEF+"), embedded, as a subset, with a map back to text.
    expect(line).toMatch(/^[A-Z]{6}\+\S+\s+CID TrueType\s+Identity-H\s+yes yes yes/);
    expect(fonts).not.toMatch(/Error/i);
  });
});
