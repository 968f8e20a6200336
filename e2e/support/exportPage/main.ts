// A page that opens the export options dialog over the real store and
// database and runs the chosen export, as the dashboard and the settings page
// do, for the end-to-end test: two stored portfolios, the current one with a
// few items.

import { createElement as h, useState } from 'react';
import { createRoot } from 'react-dom/client';

import '../../../ui/shared/theme/global.css';
import { databaseService } from '../../../ui/services/database';
import { computeSummary } from '../../../ui/shared/analytics';
import { asset, income, portfolioAsOf } from '../../../ui/shared/analytics/__fixtures__/records';
import { getStore, initializeStore } from '../../../ui/shared/store';
import { loadComparisonData } from '../../../ui/export/comparisonData';
import { ExportOptionsDialog } from '../../../ui/export/ExportOptionsDialog';
import { exportPdfReport } from '../../../ui/export/pdfReport';
import type { ExportResult, PasswordProtectionSettings } from '../../../ui/export/reportTypes';
import { exportPowerPoint } from '../../../ui/export/slideDeck';

const current = portfolioAsOf('00000000-0000-4000-8000-0000000000e1', 'Family 2026', '2026-12-14T12:00:00Z');
const earlier = portfolioAsOf('00000000-0000-4000-8000-0000000000e2', 'Family 2025', '2025-12-14T12:00:00Z');
const assets = [
  asset({
    portfolioId: current.id,
    category: 'CASH',
    description: 'Checking',
    marketValue: 12000,
    liquidity: 'LIQUID',
  }),
  asset({
    portfolioId: current.id,
    category: 'STOCKS',
    description: 'Index fund',
    marketValue: 48000,
    liquidity: 'LIQUID',
  }),
];
const earlierAssets = [
  asset({ portfolioId: earlier.id, category: 'CASH', description: 'Checking', marketValue: 8000, liquidity: 'LIQUID' }),
];
const incomes = [income({ portfolioId: current.id, name: 'Salary', amount: 9000, frequency: 'MONTHLY' })];
const summary = computeSummary(assets, [], incomes, []);
const source = { portfolio: current, assets, liabilities: [], incomes, expenses: [], summary };

type Kind = 'pdf' | 'deck';

function ExportHarness() {
  const [open, setOpen] = useState<Kind | null>(null);
  const [result, setResult] = useState<ExportResult | null>(null);

  const run = async (kind: Kind, protection: PasswordProtectionSettings, comparisonId?: string) => {
    setOpen(null);
    const comparison = comparisonId
      ? await loadComparisonData(comparisonId, current, assets, summary, getStore().getState().portfolios)
      : undefined;
    setResult(
      kind === 'pdf'
        ? await exportPdfReport(source, protection, {}, comparison)
        : await exportPowerPoint(source, {}, comparison),
    );
  };

  return h(
    'main',
    null,
    h('button', { type: 'button', onClick: () => setOpen('pdf') }, 'Open PDF options'),
    h('button', { type: 'button', onClick: () => setOpen('deck') }, 'Open deck options'),
    h('output', { id: 'export-result' }, result ? JSON.stringify(result) : ''),
    h(ExportOptionsDialog, {
      isOpen: open !== null,
      exportType: open === 'deck' ? 'PowerPoint Presentation' : 'PDF Report',
      currentPortfolioId: current.id,
      onClose: () => setOpen(null),
      onExport: (protection: PasswordProtectionSettings, comparisonId?: string) => {
        if (open) void run(open, protection, comparisonId);
      },
    }),
  );
}

async function start(): Promise<void> {
  initializeStore(databaseService);
  await databaseService.initialize();
  for (const portfolio of [current, earlier]) await databaseService.savePortfolio(portfolio);
  for (const item of [...assets, ...earlierAssets]) await databaseService.saveAsset(item);
  await getStore().getState().loadPortfolios();
  createRoot(document.getElementById('root')!).render(h(ExportHarness));
}

void start();
