// First page of the report: title block, the net-worth bar and the summary
// tables. Its figures are the summary's, not converted again.

import type { jsPDF } from 'jspdf';

import { totalDebtOf } from '../../shared/analytics';
import type { ReportContext } from './reportContext';
import {
  BOLD,
  drawHeading,
  drawTable,
  ensureRoom,
  fitText,
  LEFT,
  PAGE_CENTER_X,
  PDF_COLORS,
  REPORT_TITLE,
  RIGHT,
  setFill,
  setFont,
  TEXT_WIDTH,
  WARNING_COLOR,
} from './reportLayout';
import { formatOneDecimal, formatReportCurrency, formatReportDate, formatReportRatio } from './reportText';

/** Heading to table (8 mm) plus the head row and one body row. */
const HEADING_WITH_FIRST_ROWS = 24;

interface SummaryTable {
  heading: string;
  head: [string, string];
  rows: Array<[string, string]>;
}

function summaryTables({ portfolio, summary, base }: ReportContext): SummaryTable[] {
  const money = (amount: number): string => formatReportCurrency(amount, base);
  const inParentheses = (amount: number): string => `(${money(amount)})`;
  const tables: SummaryTable[] = [
    {
      heading: 'Balance Sheet Summary',
      head: ['Item', 'Value'],
      rows: [
        ['Total Assets', money(summary.totalAssets)],
        ['Total Liabilities', inParentheses(totalDebtOf(summary))],
        ['Net Worth', money(summary.netWorth)],
      ],
    },
    {
      heading: 'Annual Cash Flow',
      head: ['Item', 'Value'],
      rows: [
        ['Total Income', money(summary.totalIncome)],
        ['Total Expenses', inParentheses(summary.totalExpenses)],
        ['Net Cash Flow', money(summary.netCashFlow)],
      ],
    },
    {
      heading: 'Liquidity & Financial Ratios',
      head: ['Metric', 'Value'],
      rows: [
        ['Liquid Assets', money(summary.liquidAssets)],
        ['Illiquid Assets', money(summary.illiquidAssets)],
        ['Liquidity Ratio', formatReportRatio(summary.liquidityRatio)],
        ['Debt-to-Asset Ratio', formatReportRatio(summary.debtToAssetRatio)],
        ['Debt-to-Equity Ratio', formatReportRatio(summary.debtToEquityRatio)],
      ],
    },
  ];
  const philanthropy = portfolio.philanthropyPercent;
  if (typeof philanthropy === 'number') {
    tables.push({
      heading: 'Philanthropy',
      head: ['Metric', 'Value'],
      rows: [['Philanthropy (% of Earnings)', `${formatOneDecimal(philanthropy)}%`]],
    });
  }
  return tables;
}

/** Draws the first page. */
export function drawSummaryPage(doc: jsPDF, context: ReportContext): void {
  const { portfolio, summary, base, text } = context;
  setFont(doc, 22, 'normal', PDF_COLORS.primary);
  doc.text('Ridgeward', PAGE_CENTER_X, 20, { align: 'center' });
  setFont(doc, 16);
  doc.text(REPORT_TITLE, PAGE_CENTER_X, 30, { align: 'center' });

  setFont(doc, 12);
  const headerLine = (text: string, y: number): void => {
    doc.text(fitText(doc, text, TEXT_WIDTH), LEFT, y);
  };
  headerLine(`Portfolio: ${text.line(portfolio.name)}`, 42);
  headerLine(`As of: ${formatReportDate(portfolio.asOfDate)}`, 48);
  headerLine(`Owner: ${text.line(portfolio.ownerName) || 'N/A'}`, 54);
  headerLine(`Currency: ${base}`, 60);
  // The dashboard's warning, so the figures below are read with it.
  if (summary.unconvertedItemCount > 0) {
    setFont(doc, 9, 'normal', WARNING_COLOR);
    doc.text(`(!) ${summary.unconvertedItemCount} item(s) not included (exchange rates unavailable)`, LEFT, 67);
  }

  setFill(doc, PDF_COLORS.headerBg);
  doc.rect(LEFT, 72, 170, 20, 'F');
  setFont(doc, 14, 'normal', PDF_COLORS.headerText);
  doc.text('NET WORTH', 25, 85);
  setFont(doc, 18, 'normal', PDF_COLORS.headerText);
  doc.text(formatReportCurrency(summary.netWorth, base), 185, 85, { align: 'right' });

  let y = 100;
  for (const table of summaryTables(context)) {
    // A heading stays with its table's head row and first line.
    y = ensureRoom(doc, y, HEADING_WITH_FIRST_ROWS);
    drawHeading(doc, y, table.heading);
    const end = drawTable(doc, {
      startY: y + 8,
      head: table.head,
      body: table.rows,
      headFill: PDF_COLORS.headerBg,
      margin: LEFT,
      columns: { 0: BOLD, 1: RIGHT },
    });
    y = end + 10;
  }
}
