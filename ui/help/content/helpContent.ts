// The user guide stored in the page: thirteen sections of Markdown, each
// with its place in the navigation and the words it is found by.

import type { HelpSectionInput, StoredHelpContent } from '../helpModel';
import assets from './assets.md?raw';
import bulkEdit from './bulk-edit.md?raw';
import comparison from './comparison.md?raw';
import currency from './currency.md?raw';
import dashboard from './dashboard.md?raw';
import exportData from './export.md?raw';
import gettingStarted from './getting-started.md?raw';
import importData from './import.md?raw';
import income from './income.md?raw';
import liabilities from './liabilities.md?raw';
import portfolioManagement from './portfolio-management.md?raw';
import security from './security.md?raw';
import troubleshooting from './troubleshooting.md?raw';

const sections: HelpSectionInput[] = [
  {
    id: 'getting-started',
    title: 'Getting Started',
    order: 1,
    content: gettingStarted,
    keywords: ['setup', 'first-time', 'onboarding', 'welcome', 'create', 'portfolio'],
  },
  {
    id: 'dashboard',
    title: 'Dashboard Overview',
    order: 2,
    content: dashboard,
    keywords: ['dashboard', 'overview', 'summary', 'net-worth', 'balance-sheet', 'allocation', 'chart'],
  },
  {
    id: 'assets',
    title: 'Managing Assets',
    order: 3,
    content: assets,
    keywords: ['assets', 'investments', 'categories', 'add-asset', 'bulk-edit', 'currency', 'kelvane'],
  },
  {
    id: 'liabilities',
    title: 'Managing Liabilities',
    order: 4,
    content: liabilities,
    keywords: ['liabilities', 'debts', 'loans', 'mortgages', 'unfunded', 'commitments'],
  },
  {
    id: 'income',
    title: 'Income Tracking',
    order: 5,
    content: income,
    keywords: ['income', 'earnings', 'salary', 'dividends', 'cash-flow', 'employment'],
  },
  {
    id: 'bulk-edit',
    title: 'Bulk Edit Mode',
    order: 6,
    content: bulkEdit,
    keywords: ['bulk-edit', 'spreadsheet', 'table', 'fast-entry', 'desktop-only'],
  },
  {
    id: 'export',
    title: 'Exporting Your Data',
    order: 7,
    content: exportData,
    keywords: ['export', 'pdf', 'excel', 'backup', 'download', 'quantitative-package'],
  },
  {
    id: 'import',
    title: 'Importing Data',
    order: 8,
    content: importData,
    keywords: ['import', 'restore', 'backup', 'transfer', 'migrate'],
  },
  {
    id: 'comparison',
    title: 'Portfolio Comparison',
    order: 9,
    content: comparison,
    keywords: ['comparison', 'trends', 'history', 'analysis', 'year-over-year', 'changes'],
  },
  {
    id: 'currency',
    title: 'Multi-Currency Support',
    order: 10,
    content: currency,
    keywords: ['currency', 'exchange-rate', 'forex', 'multi-currency', 'conversion'],
  },
  {
    id: 'security',
    title: 'Security & Privacy',
    order: 11,
    content: security,
    keywords: ['security', 'privacy', 'encryption', 'pin', 'protection', 'local-storage'],
  },
  {
    id: 'portfolio-management',
    title: 'Portfolio Management',
    order: 12,
    content: portfolioManagement,
    keywords: ['portfolio', 'management', 'create', 'switch', 'multiple', 'annual'],
  },
  {
    id: 'troubleshooting',
    title: 'Troubleshooting',
    order: 13,
    content: troubleshooting,
    keywords: ['troubleshooting', 'help', 'problems', 'issues', 'support', 'errors'],
  },
];

export const HELP_CONTENT: StoredHelpContent = {
  version: '1.0.0',
  minAppVersion: '1.9.0',
  maxAppVersion: null,
  lastUpdated: '2026-01-22T00:00:00.000Z',
  sections,
};
