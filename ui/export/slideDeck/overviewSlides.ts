// The deck's opening: the title slide, the two summary slides and the
// allocation slide with its table and pie chart.

import type PptxGenJS from 'pptxgenjs';

import {
  assetInBaseCurrency,
  calculatePortfolioRatios,
  getAssetValue,
  liabilityInBaseCurrency,
  netWorthPercentInUseAssets,
  totalDebtOf,
} from '../../shared/analytics';
import { getAssetCategoryLabel } from '../../shared/domain';
import { formatDate } from '../../shared/format';
import { getChartColor } from '../../shared/theme';
import {
  DECK_COLORS,
  WARNING_COLOR,
  deckLine,
  deckText,
  formatDeckNumber,
  headerCell,
  noteRow,
  numberCell,
  percentCell,
  ratioCell,
  sectionRow,
  textCell,
  totalCell,
  type DeckRow,
} from './deckCells';
import type { DeckInput } from './deckInput';
import { addPaginatedTableSlides, addTable } from './deckTables';
import { addOpeningTitle, addSlideTitle } from './deckTitles';

const right = { align: 'right' } as const;

export function addTitleSlide(presentation: PptxGenJS, input: DeckInput): void {
  const { portfolio, base } = input;
  const slide = presentation.addSlide();
  addOpeningTitle(slide, 'Ridgeward Report');
  slide.addText(deckLine(portfolio.name), {
    x: 0.5,
    y: 2.6,
    w: 9,
    h: 0.6,
    fontSize: 18,
    color: DECK_COLORS.textPrimary,
    align: 'center',
  });
  const details = [
    ...(portfolio.asOfDate ? [`As of: ${formatDate(portfolio.asOfDate)}`] : []),
    `Currency: ${base}`,
    ...(portfolio.ownerName ? [`Owner: ${deckLine(portfolio.ownerName)}`] : []),
  ];
  slide.addText(deckText(details.join('\n')), {
    x: 0.5,
    y: 3.4,
    w: 9,
    h: 1.2,
    fontSize: 12,
    color: DECK_COLORS.textSecondary,
    align: 'center',
  });
  // The dashboard's warning, so the figures that follow are read with it.
  const leftOut = input.summary.unconvertedItemCount;
  if (leftOut > 0) {
    slide.addText(`${leftOut} item(s) not included (exchange rates unavailable)`, {
      x: 0.5,
      y: 4.7,
      w: 9,
      h: 0.4,
      fontSize: 11,
      color: WARNING_COLOR,
      align: 'center',
    });
  }
}

const labelled = (label: string, value: DeckRow[number]): DeckRow => [textCell(label), value];

export function addSummarySlides(presentation: PptxGenJS, input: DeckInput): void {
  const { summary: s, portfolio } = input;
  // The shares of what the summary counts, in the base currency, like its totals.
  const rates = input.rates ?? {};
  const ratios = calculatePortfolioRatios(
    input.assets.flatMap((asset) => assetInBaseCurrency(asset, input.base, rates) ?? []),
    input.liabilities.flatMap((liability) => liabilityInBaseCurrency(liability, input.base, rates) ?? []),
  );
  const body: DeckRow[] = [
    labelled('Total Assets', numberCell(s.totalAssets)),
    labelled('Total Liabilities', numberCell(totalDebtOf(s))),
    [totalCell('Net Worth'), totalCell(formatDeckNumber(s.netWorth), right)],
    sectionRow('LIQUIDITY', 2),
    labelled('Liquid Assets', numberCell(s.liquidAssets)),
    labelled('Illiquid Assets', numberCell(s.illiquidAssets)),
    labelled('Liquidity Ratio', ratioCell(s.liquidityRatio)),
    sectionRow('CASH FLOW', 2),
    labelled('Annual Income', numberCell(s.totalIncome)),
    labelled('Annual Expenses', numberCell(s.totalExpenses)),
    [totalCell('Net Cash Flow'), totalCell(formatDeckNumber(s.netCashFlow), right)],
    sectionRow('PORTFOLIO RATIOS', 2),
    labelled('Cash Ratio', percentCell(ratios.cash)),
    labelled('Productive Assets', percentCell(ratios.productive)),
    labelled('Lifestyle Assets', percentCell(ratios.lifestyle)),
    labelled('Liability Ratio', percentCell(ratios.liabilityRatio)),
    sectionRow('LEVERAGE RATIOS', 2),
    labelled('Debt-to-Asset Ratio', ratioCell(s.debtToAssetRatio)),
    labelled('Debt-to-Equity Ratio', ratioCell(s.debtToEquityRatio)),
  ];
  if (typeof portfolio.philanthropyPercent === 'number') {
    body.push(
      sectionRow('PHILANTHROPY', 2),
      labelled('Philanthropy (% of Earnings)', percentCell(portfolio.philanthropyPercent)),
    );
  }
  addPaginatedTableSlides(presentation, 'Summary', sectionRow('NET WORTH SUMMARY', 2), body, [5, 4], 14);
}

/** Categories whose share of the investable total reaches this many percent get a pie slice. */
const MIN_SLICE_PERCENT = 0.5;

export function addAllocationSlide(presentation: PptxGenJS, input: DeckInput): void {
  const { assets, base, rates, summary } = input;
  // By the summary's rule: an asset that cannot be converted is left out and noted.
  const byCategory: Record<string, number> = {};
  let complete = true;
  for (const asset of assets) {
    const inBase = assetInBaseCurrency(asset, base, rates ?? {});
    if (inBase) byCategory[asset.category] = (byCategory[asset.category] ?? 0) + getAssetValue(inBase);
    else complete = false;
  }
  const useAssets = summary.useAssetsValue;
  const others = Object.entries(byCategory).filter(([category]) => category !== 'USE_ASSETS');
  const investable = others.reduce((total, [, value]) => total + value, 0);
  const shareOf = (value: number): number => (investable === 0 ? 0 : (value / investable) * 100);
  const listed = others.filter(([, value]) => value > 0).sort((a, b) => b[1] - a[1]);

  const rows: DeckRow[] = [[headerCell('Category'), headerCell('Value', right), headerCell('Percentage', right)]];
  for (const [category, value] of listed) {
    rows.push([textCell(getAssetCategoryLabel(category)), numberCell(value), percentCell(shareOf(value))]);
  }
  rows.push([totalCell('Total'), totalCell(formatDeckNumber(investable), right), totalCell('100.0%', right)]);
  if (useAssets > 0) {
    const ofNetWorth = netWorthPercentInUseAssets(summary);
    rows.push(sectionRow('USE ASSETS (% OF NET WORTH)', 3), [
      textCell('Use Assets'),
      numberCell(useAssets),
      percentCell(ofNetWorth),
    ]);
  }
  if (!complete) rows.push(noteRow('Note: Some assets excluded due to missing exchange rates', 3));

  const slide = presentation.addSlide();
  addSlideTitle(slide, 'Asset Allocation');
  addTable(slide, rows, { x: 0.3, y: 1.0, w: 5.2, colW: [2.4, 1.5, 1.3] });

  const slices = listed.filter(([, value]) => shareOf(value) >= MIN_SLICE_PERCENT);
  if (slices.length === 0) return;
  slide.addChart(
    presentation.ChartType.pie,
    [{ name: 'Allocation', labels: slices.map(([c]) => getAssetCategoryLabel(c)), values: slices.map(([, v]) => v) }],
    {
      x: 5.8,
      y: 1.0,
      w: 4,
      h: 4,
      chartColors: slices.map(([c]) => getChartColor(c).replace(/^#/, '')),
      showTitle: false,
      showPercent: true,
      showValue: false,
      dataLabelFontSize: 9,
      showLegend: true,
      legendPos: 'b',
      legendFontSize: 7,
    },
  );
}
