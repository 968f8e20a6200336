// The deck read back from its written XML parts: which slides exist, their
// titles and table rows, and the layouts with and without exchange rates.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { unzipSync } from 'fflate';
import { describe, expect, it, vi } from 'vitest';

import { computeSummary, type ExchangeRateMap } from '../../shared/analytics';
import { comparePortfolios, compareAssets, buildPortfolioMetrics } from '../../shared/comparison';
import type { Asset, Expense, Income, Liability, Portfolio } from '../../shared/domain';
import { asset, expense, income, liability, portfolio } from '../pdf/__fixtures__/reportFixtures';
import type { ComparisonReportData } from '../reportTypes';
import { paragraphChildren, paragraphTexts, readDeck, type SlideText } from './__fixtures__/deckReader';
import { formatDeckNumber, formatDeckPercent, generatePptxPresentation, getPptxFilename } from '.';

interface Items {
  assets?: Asset[];
  liabilities?: Liability[];
  incomes?: Income[];
  expenses?: Expense[];
}

async function deckOf(
  items: Items,
  options: { rates?: ExchangeRateMap; comparison?: ComparisonReportData; owner?: Portfolio } = {},
) {
  const { assets = [], liabilities = [], incomes = [], expenses = [] } = items;
  const owner = options.owner ?? portfolio();
  const summary = computeSummary(assets, liabilities, incomes, expenses);
  const bytes = await generatePptxPresentation(
    { portfolio: owner, assets, liabilities, incomes, expenses, summary },
    {
      exchangeRates: options.rates,
      comparison: options.comparison,
    },
  );
  return readDeck(bytes);
}

const titles = (slides: SlideText[]) => slides.map((slide) => slide.title);
const slideTitled = (slides: SlideText[], title: string): SlideText => {
  const found = slides.find((slide) => slide.title === title);
  if (!found) throw new Error(`no slide titled ${title}: ${titles(slides).join(', ')}`);
  return found;
};
const rowStarting = (slide: SlideText, first: string) => slide.rows.find((row) => row[0] === first);

describe('deck texts', () => {
  it.each([
    [1234.5, '1,234.50'],
    [-1234567.891, '-1,234,567.89'],
    [0, '0.00'],
  ])('formatDeckNumber(%s) is %s', (value, text) => expect(formatDeckNumber(value)).toBe(text));

  it('formatDeckPercent keeps one decimal', () => expect(formatDeckPercent(12.34)).toBe('12.3%'));

  it.each([
    ['Family Office', new Date(2026, 11, 14), 'Family_Office_Dec 14, 2026.pptx'],
    ['A/B', new Date(2026, 2, 3), 'A_B_Mar 3, 2026.pptx'],
    ['\u{1F4B0} Fund', new Date(2026, 0, 9), '___Fund_Jan 9, 2026.pptx'],
  ])('getPptxFilename for %j', (name, today, file) => expect(getPptxFilename({ name }, today)).toBe(file));
});

describe('generatePptxPresentation', () => {
  it('a portfolio without items has the title slide and the two summary slides', async () => {
    const { slides, files } = await deckOf(
      {},
      { owner: portfolio({ name: 'Family 2026', ownerName: 'Ana', philanthropyPercent: 0 }) },
    );
    expect(titles(slides)).toEqual(['Ridgeward Report', 'Summary (1/2)', 'Summary (2/2)']);
    expect(slides[0]?.texts).toEqual([
      'Ridgeward Report',
      'Family 2026',
      'As of: Dec 14, 2026',
      'Currency: USD',
      'Owner: Ana',
    ]);
    const [first, second] = [slides[1]!, slides[2]!];
    expect(first.rows.map((row) => row[0])).toEqual([
      'NET WORTH SUMMARY',
      'Total Assets',
      'Total Liabilities',
      'Net Worth',
      'LIQUIDITY',
      'Liquid Assets',
      'Illiquid Assets',
      'Liquidity Ratio',
      'CASH FLOW',
      'Annual Income',
      'Annual Expenses',
      'Net Cash Flow',
      'PORTFOLIO RATIOS',
      'Cash Ratio',
      'Productive Assets',
    ]);
    expect(second.rows.map((row) => row[0])).toEqual([
      'NET WORTH SUMMARY',
      'Lifestyle Assets',
      'Liability Ratio',
      'LEVERAGE RATIOS',
      'Debt-to-Asset Ratio',
      'Debt-to-Equity Ratio',
      'PHILANTHROPY',
      'Philanthropy (% of Earnings)',
    ]);
    expect(rowStarting(second, 'Philanthropy (% of Earnings)')?.[1]).toBe('0.0%');
    expect(files['docProps/core.xml']).toMatch(/<dc:creator>Ridgeward<\/dc:creator>/);
    expect(files['docProps/core.xml']).toMatch(/<dc:title>Family 2026<\/dc:title>/);
    expect(files['ppt/presentation.xml']).toMatch(/<p:sldSz cx="9144000" cy="5143500"/);
  });

  it('a switched-off section is left out; a switch given as undefined keeps its default', async () => {
    const assets = [asset({ category: 'CASH', marketValue: 10 })];
    const bytes = await generatePptxPresentation(
      {
        portfolio: portfolio(),
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary: computeSummary(assets, [], [], []),
      },
      {
        includeSummary: false,
        includeAssets: undefined,
        includeAllocation: false,
      },
    );
    expect(titles(readDeck(bytes).slides)).toEqual(['Ridgeward Report', 'Assets']);
  });

  it('15 assets of one category take two slides: section and 14, then the last, subtotal and total', async () => {
    const assets = Array.from({ length: 15 }, (_, i) =>
      asset({ category: 'STOCKS', description: `Stock ${i + 1}`, marketValue: 100, liquidity: 'LIQUID' }),
    );
    const { slides } = await deckOf({ assets });
    const first = slideTitled(slides, 'Assets (1/2)');
    const second = slideTitled(slides, 'Assets (2/2)');
    expect(first.rows[0]).toEqual(['Description', 'Type', 'Liquidity', 'Market Value', 'Assoc. Debt', 'Currency']);
    expect(first.rows).toHaveLength(16);
    expect(first.rows[1]?.[0]).toBe('Public Equity');
    expect(first.rows[2]).toEqual(['Stock 1', '', 'Liquid', '100.00', '0.00', 'USD']);
    expect(second.rows.slice(1)).toEqual([
      ['Stock 15', '', 'Liquid', '100.00', '0.00', 'USD'],
      ['Subtotal: Public Equity', '', '', '1,500.00', '', ''],
      ['TOTAL ASSETS', '', '', '1,500.00', '', ''],
    ]);
    expect(slideTitled(slides, 'Asset Allocation').hasChart).toBe(true);
  });

  it("rows that wrap continue on untitled slides at the table's own position, header repeated", async () => {
    const wrapping = 'a description long enough to wrap over several lines of the narrow first column '.repeat(3);
    const assets = Array.from({ length: 12 }, (_, i) =>
      asset({ category: 'CASH', description: `${i} ${wrapping}`, marketValue: 100 }),
    );
    const { slides, files } = await deckOf({ assets });
    const first = titles(slides).indexOf('Assets');
    const continued = slides.slice(first + 1).findIndex((slide) => slide.title === '') + first + 1;
    expect(continued).toBeGreaterThan(first);
    expect(slides[continued]?.rows[0]).toEqual(slides[first]?.rows[0]);
    const tableOffset = (index: number) =>
      /<p:graphicFrame>[\s\S]*?<a:off x="(\d+)" y="(\d+)"/
        .exec(files[`ppt/slides/slide${index + 1}.xml`] ?? '')
        ?.slice(1);
    expect(tableOffset(continued)).toEqual(tableOffset(first));
  });

  // Regression: a control character in a name made the written deck unreadable; a line feed broke the title's line.
  it('control characters in names are dropped and line breaks folded, so every part of the deck parses', async () => {
    const owner = portfolio({ name: 'Tab\u000bName\u0001\nTrust', ownerName: 'Ana\u001f\tJr' });
    const assets = [asset({ category: 'CASH', description: 'Cash\u000c box', marketValue: 10 })];
    const { slides, files } = await deckOf({ assets }, { owner });
    expect(slides[0]?.texts.slice(1)).toEqual([
      'TabName Trust',
      'As of: Dec 14, 2026',
      'Currency: USD',
      'Owner: Ana Jr',
    ]);
    expect(rowStarting(slideTitled(slides, 'Assets'), 'Cash box')).toBeDefined();
    for (const [name, xml] of Object.entries(files)) {
      expect(spawnSync('xmllint', ['--noout', '-'], { input: xml }).status, name).toBe(0);
    }
  });

  // Regression: an emoji across the archive library's 16 Ki slices of a part was written as two surrogate halves.
  it.each([0, 1])(
    'astral characters over the slice edges leave every part well-formed UTF-8 XML (offset %i)',
    async (shift) => {
      // A name longer than a slice holds its edges; one of the two offsets puts a high surrogate last in a slice.
      const name = `${'x'.repeat(shift)}\u{1F680}\u{1F4B0}${'\u{20BB7}'.repeat(9000)}`;
      const assets = Array.from({ length: 30 }, (_, i) =>
        asset({
          category: 'CASH',
          description: `${'x'.repeat(i % 2)}Crypto \u{1F680}\u{1F4B0} wallet ${i}`,
          marketValue: i,
        }),
      );
      const summary = computeSummary(assets, [], [], []);
      const bytes = await generatePptxPresentation({
        portfolio: portfolio({ name }),
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary,
      });
      const parts = Object.entries(unzipSync(bytes)).filter(([part]) => /\.(xml|rels)$/.test(part));
      const dir = mkdtempSync(join(tmpdir(), 'rw-deck-'));
      try {
        const files = parts.map(([, data], index) => {
          const file = join(dir, `${index}.xml`);
          writeFileSync(file, data);
          return file;
        });
        const lint = spawnSync('xmllint', ['--noout', ...files], { encoding: 'utf8' });
        expect(lint.stderr).toBe('');
        expect(lint.status).toBe(0);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
      const text = parts.map(([, data]) => new TextDecoder('utf-8', { fatal: true }).decode(data)).join('');
      expect(text).toContain(`<dc:title>${name}</dc:title>`);
      for (const i of [0, 1, 29]) expect(text).toContain(`>${'x'.repeat(i % 2)}Crypto \u{1F680}\u{1F4B0} wallet ${i}<`);
    },
  );

  it.each([
    ['A & B <c> "d" \'e\'', ['A & B <c> "d" \'e\'']],
    ['first\nsecond', ['first', 'second']],
    ['first\r\n\nthird', ['first', '', 'third']],
    ['\u{1F680} wallet \u{20BB7}', ['\u{1F680} wallet \u{20BB7}']],
  ])('a cell reading %j has one paragraph per line: %j', async (description, paragraphs) => {
    const { slides, files } = await deckOf({ assets: [asset({ category: 'CASH', description, marketValue: 1 })] });
    const xml = files[`ppt/slides/slide${titles(slides).indexOf('Assets') + 1}.xml`] ?? '';
    // The header row, the category's row, then the asset's.
    const row = [...xml.matchAll(/<a:tr [^>]*>([\s\S]*?)<\/a:tr>/g)][2]?.[1] ?? '';
    const cell = /<a:tc>([\s\S]*?)<\/a:tc>/.exec(row)?.[1] ?? '';
    expect(paragraphTexts(cell)).toEqual(paragraphs);
  });

  it('associated debt alone opens the liability slides, totalled at that debt', async () => {
    const assets = [
      asset({ category: 'REAL_ESTATE', description: 'House', marketValue: 500_000, associatedDebt: 200_000 }),
    ];
    const { slides } = await deckOf({ assets });
    const table = slideTitled(slides, 'Liabilities');
    expect(table.rows.slice(1)).toEqual([
      ['Total Asset Debt (from Assets)', '200,000.00', '', '', '', ''],
      ['TOTAL LIABILITIES', '200,000.00', '', '', '', ''],
    ]);
  });

  it('with rates: converted columns, "N/A" for what has no rate, left out of the totals and counted', async () => {
    const rates: ExchangeRateMap = { USD: 1, EUR: 0.5 };
    const assets = [
      asset({ category: 'CASH', description: 'Euro account', marketValue: 100, currency: 'EUR' }),
      asset({ category: 'CASH', description: 'Yen account', marketValue: 1000, currency: 'JPY' }),
      asset({ category: 'USE_ASSETS', description: 'Car', marketValue: 50 }),
    ];
    const incomes = [
      income({ name: 'Rent', category: 'RENTAL', amount: 100, frequency: 'MONTHLY', currency: 'EUR' }),
      income({ name: 'Royalty', category: 'RENTAL', amount: 10, frequency: 'ANNUAL', currency: 'JPY' }),
    ];
    const { slides } = await deckOf({ assets, incomes }, { rates });

    const assetTable = slideTitled(slides, 'Assets');
    expect(assetTable.rows[0]).toEqual([
      'Description',
      'Type',
      'Market Value',
      'Value (USD)',
      'Assoc. Debt',
      'Currency',
    ]);
    expect(rowStarting(assetTable, 'Euro account')).toEqual(['Euro account', '', '100.00', '200.00', '0.00', 'EUR']);
    expect(rowStarting(assetTable, 'Yen account')?.[3]).toBe('N/A');
    expect(rowStarting(assetTable, 'Subtotal: Cash')?.[3]).toBe('200.00');
    expect(rowStarting(assetTable, 'TOTAL ASSETS')?.[3]).toBe('250.00');
    expect(assetTable.rows.at(-1)?.[0]).toBe('Note: 1 asset(s) excluded from totals due to missing exchange rates');

    const allocation = slideTitled(slides, 'Asset Allocation');
    expect(allocation.rows.at(-1)?.[0]).toBe('Note: Some assets excluded due to missing exchange rates');

    const incomeTable = slideTitled(slides, 'Income');
    expect(incomeTable.rows[0]).toEqual(['Name', 'Amount', 'Frequency', 'Annualized', 'Annual (USD)', 'Currency']);
    expect(rowStarting(incomeTable, 'Rent')).toEqual(['Rent', '100.00', 'Monthly', '1,200.00', '2,400.00', 'EUR']);
    expect(rowStarting(incomeTable, 'Royalty')?.[4]).toBe('N/A');
    expect(rowStarting(incomeTable, 'TOTAL ANNUAL INCOME')?.[4]).toBe('2,400.00');
    expect(incomeTable.rows.at(-1)?.[0]).toBe(
      'Note: 1 income item(s) excluded from totals due to missing exchange rates',
    );
  });

  // Regression: without rates the tables added foreign amounts as stored while the summary left them out.
  it('without rates a foreign amount is left out of every total and counted on the first slide', async () => {
    const assets = [asset({ category: 'CASH', description: 'Yen account', marketValue: 1000, currency: 'JPY' })];
    const expenses = [
      expense({ name: 'School', category: 'EDUCATION', amount: 10, frequency: 'QUARTERLY', isDiscretionary: true }),
    ];
    const { slides } = await deckOf({ assets, expenses }, { rates: {} });
    expect(slides[0]?.texts).toContain('1 item(s) not included (exchange rates unavailable)');
    expect(rowStarting(slideTitled(slides, 'Summary (1/2)'), 'Total Assets')?.[1]).toBe('0.00');
    const assetTable = slideTitled(slides, 'Assets');
    expect(rowStarting(assetTable, 'Yen account')?.[3]).toBe('1,000.00');
    // Nothing of the category converted: no subtotal figure.
    expect(rowStarting(assetTable, 'Subtotal: Cash')?.[3]).toBe('-');
    expect(rowStarting(assetTable, 'TOTAL ASSETS')?.[3]).toBe('0.00');
    expect(assetTable.rows.at(-1)?.[0]).toBe('Note: 1 asset(s) excluded from totals due to missing exchange rates');
    expect(slideTitled(slides, 'Asset Allocation').rows.at(-1)?.[0]).toBe(
      'Note: Some assets excluded due to missing exchange rates',
    );
    const expenseTable = slideTitled(slides, 'Expenses');
    expect(expenseTable.rows[0]?.[4]).toBe('Discretionary');
    expect(rowStarting(expenseTable, 'School')).toEqual(['School', '10.00', 'Quarterly', '40.00', 'Yes', 'USD']);
    expect(rowStarting(expenseTable, 'TOTAL ANNUAL EXPENSES')?.[3]).toBe('40.00');
  });

  // Regression: the writer stored every part uncompressed, so large decks grew past what the host accepts.
  it.each([
    ["the engine's deflate", true],
    ["the library's deflate, where the engine has none", false],
  ])('every part of the archive is deflated, by %s', async (_, native) => {
    if (!native) vi.stubGlobal('CompressionStream', undefined);
    const assets = Array.from({ length: 40 }, (_, i) =>
      asset({ category: 'STOCKS', description: `Stock ${i}`, marketValue: 100 }),
    );
    const summary = computeSummary(assets, [], [], []);
    const bytes = await generatePptxPresentation({
      portfolio: portfolio(),
      assets,
      liabilities: [],
      incomes: [],
      expenses: [],
      summary,
    });
    vi.unstubAllGlobals();
    // Every cell keeps its four 0.5 pt borders, however briefly they are spelled.
    const slides = Object.entries(unzipSync(bytes)).filter(([part]) => /^ppt\/slides\/slide\d+\.xml$/.test(part));
    const xml = slides.map(([, data]) => new TextDecoder().decode(data)).join('');
    const cells = xml.split('<a:tcPr marL').length - 1;
    const borders =
      xml.match(/<a:ln[LRTB] w="6350"[^>]*><a:solidFill><a:srgbClr val="CCCCCC"\/><\/a:solidFill>/g) ?? [];
    expect(cells).toBeGreaterThan(10);
    expect(borders).toHaveLength(4 * cells);
    const dir = mkdtempSync(join(tmpdir(), 'rw-deck-'));
    try {
      writeFileSync(join(dir, 'deck.pptx'), bytes);
      const listing = spawnSync('unzip', ['-v', join(dir, 'deck.pptx')], { encoding: 'utf8' }).stdout;
      const methods = listing
        .split('\n')
        .filter((line) => /\.(xml|rels)$/.test(line))
        .map((line) => line.trim().split(/\s+/)[1]);
      expect(methods.length).toBeGreaterThan(10);
      expect(new Set(methods)).toEqual(new Set(['Defl:N']));
      expect(spawnSync('unzip', ['-tq', join(dir, 'deck.pptx')]).status).toBe(0);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  // Regression: the writer's own table paging put a paragraph-properties element before every run of a cell.
  it('every paragraph of every slide is "pPr?, runs, endParaRPr?"', async () => {
    const assets = Array.from({ length: 20 }, (_, i) =>
      asset({
        category: i % 2 ? 'STOCKS' : 'BUSINESS_OWNERSHIP',
        description: `Holding number ${i} with a long name that wraps in its cell`,
        marketValue: 100 + i,
      }),
    );
    const incomes = [income({ name: 'Rent from the flat', amount: 100 })];
    const { files } = await deckOf({ assets, incomes });
    const slides = Object.entries(files).filter(([name]) => /^ppt\/slides\/slide\d+\.xml$/.test(name));
    expect(slides.length).toBeGreaterThan(4);
    const rule = /^(a:pPr,)?((a:r|a:br|a:fld),)*(a:endParaRPr,)?$/;
    for (const [name, xml] of slides) {
      for (const children of paragraphChildren(xml))
        expect(`${children.join(',')},`.replace(/^,$/, ''), name).toMatch(rule);
    }
  });

  it('allocation: a category under 0.5 % is listed without a slice; use assets over a negative net worth read N/A', async () => {
    const assets = [
      asset({ category: 'STOCKS', marketValue: 999 }),
      asset({ category: 'FIXED_INCOME', marketValue: 1 }),
      asset({ category: 'USE_ASSETS', marketValue: 10 }),
    ];
    const liabilities = [liability({ currentBalance: 5000 })];
    const { slides, files } = await deckOf({ assets, liabilities });
    const allocation = slideTitled(slides, 'Asset Allocation');
    expect(allocation.rows.map((row) => row[0])).toEqual([
      'Category',
      'Public Equity',
      'Fixed Income',
      'Total',
      'USE ASSETS (% OF NET WORTH)',
      'Use Assets',
    ]);
    expect(rowStarting(allocation, 'Total')).toEqual(['Total', '1,000.00', '100.0%']);
    expect(rowStarting(allocation, 'Use Assets')).toEqual(['Use Assets', '10.00', 'N/A']);
    const chart = Object.entries(files).find(([name]) => /^ppt\/charts\/chart\d+\.xml$/.test(name))?.[1] ?? '';
    expect(chart).toContain('Public Equity');
    expect(chart).not.toContain('Fixed Income');
  });

  it("the archive holds every part its relationships name, the chart's workbook readable", async () => {
    const assets = [asset({ category: 'STOCKS', marketValue: 600 }), asset({ category: 'CASH', marketValue: 400 })];
    const summary = computeSummary(assets, [], [], []);
    const archive = unzipSync(
      await generatePptxPresentation({
        portfolio: portfolio(),
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary,
      }),
    );
    const text = (name: string) => new TextDecoder().decode(archive[name]);
    const named: string[] = [];
    for (const rels of Object.keys(archive).filter((name) => name.endsWith('.rels'))) {
      const folder = rels.replace(/_rels\/[^/]+$/, '');
      for (const [, target, external] of text(rels).matchAll(/Target="([^"]+)"( TargetMode="External")?/g)) {
        if (external) continue;
        const parts = `${target!.startsWith('/') ? '' : folder}${target}`.replace(/^\//, '').split('/');
        named.push(
          parts.reduce<string[]>((path, part) => (part === '..' ? path.slice(0, -1) : [...path, part]), []).join('/'),
        );
      }
    }
    expect(named.filter((name) => !(name in archive))).toEqual([]);
    // The empty notes pages are left out, and no content type names one.
    expect(Object.keys(archive).filter((name) => name.startsWith('ppt/notesSlides/'))).toEqual([]);
    expect(text('[Content_Types].xml')).not.toContain('/ppt/notesSlides/');
    const workbook = Object.keys(archive).find((name) => /^ppt\/embeddings\/.+\.xlsx$/.test(name));
    const strings = new TextDecoder().decode(unzipSync(archive[workbook ?? '']!)['xl/sharedStrings.xml']);
    expect(strings).toContain('Public Equity');
  });
});

describe('comparison slides', () => {
  function comparisonOf(
    current: { owner: Portfolio; assets: Asset[] },
    other: { owner: Portfolio; assets: Asset[] },
  ): ComparisonReportData {
    const a = computeSummary(current.assets, [], [], []);
    const b = computeSummary(other.assets, [], [], []);
    return {
      result: comparePortfolios(
        buildPortfolioMetrics(current.owner.id, a, current.owner),
        buildPortfolioMetrics(other.owner.id, b, other.owner),
      ),
      assetDiffs: compareAssets(current.assets, other.assets, 'USD', {}),
      comparisonPortfolio: other.owner,
      comparisonSummary: b,
    };
  }

  it('a net worth from 0 reads "N/A"; ratio rows have no percent change; changed assets get their slide', async () => {
    const owner = portfolio({ name: 'Now' });
    const other = portfolio({
      id: '00000000-0000-4000-8000-0000000000bb',
      name: 'Later',
      asOfDate: new Date('2027-01-31T12:00:00Z'),
      philanthropyPercent: 5,
    });
    const later = [asset({ category: 'CASH', description: 'Savings', marketValue: 300, liquidity: 'LIQUID' })];
    const comparison = comparisonOf({ owner, assets: [] }, { owner: other, assets: later });
    const { slides } = await deckOf({}, { owner, comparison });

    expect(titles(slides).slice(3)).toEqual([
      'Portfolio Comparison',
      'Key Metrics Comparison',
      'Asset Allocation Changes',
      'Asset-Level Changes',
    ]);
    expect(slides[3]?.texts).toEqual(['Portfolio Comparison', 'Now (Dec 14, 2026) vs Later (Jan 31, 2027)']);
    const metrics = slideTitled(slides, 'Key Metrics Comparison');
    expect(metrics.rows[0]).toEqual([
      'Metric',
      'Now (Dec 14, 2026, USD)',
      'Later (Jan 31, 2027, USD)',
      'Change (USD)',
      '% Change',
    ]);
    expect(rowStarting(metrics, 'Net Worth')).toEqual(['Net Worth', '0.00', '300.00', '300.00', 'N/A']);
    // Without assets the current portfolio has no liquidity ratio, so neither has its change.
    expect(rowStarting(metrics, 'Liquidity Ratio')).toEqual(['Liquidity Ratio', 'N/A', '100.0%', 'N/A', '']);
    // The current portfolio has no philanthropy share: no rows, whatever the other has.
    expect(metrics.rows.some((row) => row[0] === 'PHILANTHROPY')).toBe(false);
    expect(slideTitled(slides, 'Asset Allocation Changes').rows[1]).toEqual(['Cash', '+100.0 pp']);
    expect(slideTitled(slides, 'Asset-Level Changes').rows[1]).toEqual([
      'Savings',
      'Cash',
      'ADDED',
      '-',
      '300.00',
      '-',
      '-',
    ]);
  });

  it('philanthropy on both sides adds a second metrics slide; unchanged assets add no changes slide', async () => {
    const same = [asset({ category: 'CASH', description: 'Savings', marketValue: 300 })];
    const owner = portfolio({ name: 'Now', philanthropyPercent: 2 });
    const other = portfolio({ id: '00000000-0000-4000-8000-0000000000bb', name: 'Before', philanthropyPercent: 5 });
    const comparison = comparisonOf({ owner, assets: same }, { owner: other, assets: same.map((a) => ({ ...a })) });
    const { slides } = await deckOf({ assets: same }, { owner, comparison });
    const last = slideTitled(slides, 'Key Metrics Comparison (2/2)');
    expect(last.rows.slice(1)).toEqual([['Philanthropy %', '2.0%', '5.0%', '3.0%', '']]);
    expect(titles(slides)).not.toContain('Asset-Level Changes');
  });

  // Guards against own-currency amounts written as bare numbers beside the base currency's.
  it("asset-level changes in the base currency by the summary's rule, the ones without a rate counted", async () => {
    const rates = { USD: 1, EUR: 0.9 };
    const konto = asset({ category: 'CASH', description: 'Konto', marketValue: 1010.25, currency: 'EUR' });
    const nikkei = asset({ category: 'STOCKS', description: 'Nikkei', marketValue: 7777, currency: 'JPY' });
    const owner = portfolio({ name: 'Now' });
    const other = portfolio({ id: '00000000-0000-4000-8000-0000000000bb', name: 'Later' });
    const later = [{ ...konto, marketValue: 2020.5 }, nikkei];
    const a = computeSummary([konto], [], [], [], undefined, 'USD', rates);
    const b = computeSummary(later, [], [], [], undefined, 'USD', rates);
    const comparison: ComparisonReportData = {
      result: comparePortfolios(buildPortfolioMetrics(owner.id, a, owner), buildPortfolioMetrics(other.id, b, other)),
      assetDiffs: compareAssets([konto], later, 'USD', rates),
      comparisonPortfolio: other,
      comparisonSummary: b,
    };
    const { slides } = await deckOf({ assets: [konto] }, { owner, comparison, rates });
    const changes = slideTitled(slides, 'Asset-Level Changes');
    expect(changes.rows.slice(1)).toEqual([
      ['Konto', 'Cash', 'CHANGED', '1,122.50', '2,245.00', '1,122.50', '100.0%'],
      ['Nikkei', 'Public Equity', 'ADDED', '-', '-', '-', '-'],
      ['Note: 1 asset(s) without amounts due to missing exchange rates', '', '', '', '', '', ''],
    ]);
  });
});
