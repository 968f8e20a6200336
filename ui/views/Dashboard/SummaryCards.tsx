// The summary's cards: balance sheet, annual cash flow, liquidity, ratios
// and the embedded capital gains. Every figure comes from the store's summary.

import type { ReactNode } from 'react';

import { totalDebtOf, type PortfolioSummary } from '../../shared/analytics';
import { countOf } from '../../shared/format';
import { UnconvertedWarning } from '../../shared/forms';
import { formatMoney, formatRatio } from './dashboardFormat';

type Tone = 'positive' | 'negative';

function Row({ label, value, tone }: { label: string; value: string; tone?: Tone }) {
  return (
    <div className="row">
      <span className="row-label">{label}</span>
      <span className={tone ? `row-value ${tone}` : 'row-value'}>{value}</span>
    </div>
  );
}

function TotalRow({ label, value, square = false }: { label: string; value: string; square?: boolean }) {
  return (
    <div className={square ? 'total-row total-row-square' : 'total-row'}>
      <span>{label}</span>
      <span>{value}</span>
    </div>
  );
}

function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="card">
      <h2 className="card-title">{title}</h2>
      {children}
    </div>
  );
}

export interface SummaryCardsProps {
  summary: PortfolioSummary;
  currency: string;
}

export function SummaryCards({ summary: s, currency }: SummaryCardsProps) {
  const money = (amount: number) => formatMoney(amount, currency);
  const inParentheses = (amount: number) => `(${money(amount)})`;
  const totalItems = s.assetCount + s.liabilityCount + s.incomeCount + s.expenseCount;
  const leftOut = s.unconvertedItemCount;
  return (
    <>
      {/* Items without a rate are left out of every sum, though the item counts include them. */}
      <UnconvertedWarning count={leftOut} unreadable={s.unreadableItemCount} />
      <div className="grid-2">
        <Card title="Balance Sheet">
          <Row label={`Total Assets (${s.assetCount})`} value={money(s.totalAssets)} tone="positive" />
          <Row
            label={`Total Liabilities (${s.liabilityCount})`}
            value={inParentheses(totalDebtOf(s))}
            tone="negative"
          />
          <TotalRow label="Net Worth" value={money(s.netWorth)} />
        </Card>
        <Card title="Annual Cash Flow">
          <Row label={`Total Income (${s.incomeCount})`} value={money(s.totalIncome)} tone="positive" />
          <Row label={`Total Expenses (${s.expenseCount})`} value={inParentheses(s.totalExpenses)} tone="negative" />
          <TotalRow label="Net Cash Flow" value={money(s.netCashFlow)} />
        </Card>
      </div>
      <div className="grid-2">
        <Card title="Liquidity">
          <Row label="Liquid Assets" value={money(s.liquidAssets)} />
          <Row label="Illiquid Assets" value={money(s.illiquidAssets)} />
          <TotalRow label="Liquidity Ratio" value={formatRatio(s.liquidityRatio)} />
        </Card>
        <Card title="Financial Ratios">
          <Row label="Debt-to-Asset Ratio" value={formatRatio(s.debtToAssetRatio)} />
          <Row label="Debt-to-Equity Ratio" value={formatRatio(s.debtToEquityRatio)} />
          <TotalRow label="Total Items" value={String(totalItems)} />
        </Card>
      </div>
      <EmbeddedGainsCard summary={s} currency={currency} />
    </>
  );
}

function EmbeddedGainsCard({ summary: s, currency }: SummaryCardsProps) {
  const money = (amount: number) => formatMoney(amount, currency);
  if (!(s.assetsWithCostBasis > 0)) {
    return (
      <Card title="Embedded Capital Gains">
        <div className="gains-placeholder">Enter cost basis on your assets to see embedded capital gains</div>
      </Card>
    );
  }
  const partial = s.assetsWithoutCostBasis > 0;
  return (
    <Card title="Embedded Capital Gains">
      <Row label="Total Cost Basis" value={money(s.totalCostBasis)} />
      <Row label="Total Market Value" value={money(s.totalAssets)} />
      <Row
        label="Unrealized Gain / Loss"
        value={money(s.totalUnrealizedGains)}
        tone={s.totalUnrealizedGains >= 0 ? 'positive' : 'negative'}
      />
      <Row
        label={`Contingent Tax Liability (${formatRatio(s.defaultTaxRate)})`}
        value={`(${money(s.embeddedTaxLiability)})`}
        tone="negative"
      />
      <TotalRow label="After-Tax Value" value={money(s.totalAssets - s.embeddedTaxLiability)} square={partial} />
      {partial && (
        <p className="gains-note">
          {`Based on ${s.assetsWithCostBasis} of ${countOf(s.assetsWithCostBasis + s.assetsWithoutCostBasis, 'asset', 'assets')} with cost basis entered`}
        </p>
      )}
    </Card>
  );
}
