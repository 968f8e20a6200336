// @vitest-environment jsdom
// Every page of the unlocked program and the dialogs it opens, over the real
// services of ridgeward-devhost: categories are named by their labels, never
// by their codes, and a portfolio is called a portfolio, never "Ridgeward".
// (The grids' cells, which jsdom does not lay out, are read in the browser by
// e2e/bulk-entry.e2e.ts and per column in ui/bulk-entry/recordGrids.)
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';

// The grid's iterator helpers, which this Node's jsdom lacks.
import '../../../ui/bulk-entry/testing/iteratorHelpers';
import { AppLayout } from '../../../ui/app/layout/AppLayout';
import { APP_ROUTES } from '../../../ui/app/layout/appRoutes';
import {
  ASSET_CATEGORIES,
  EXPENSE_CATEGORIES,
  INCOME_CATEGORIES,
  LIABILITY_CATEGORIES,
  type Asset,
} from '../../../ui/shared/domain';
import { getStore } from '../../../ui/shared/store';
import {
  assetInput,
  expenseInput,
  incomeInput,
  liabilityInput,
  portfolioInput,
  storeHostForFile,
} from '../state/support';

storeHostForFile();

beforeAll(async () => {
  // The pages' code in ahead, as the unlock does for the dashboard: a first transform can take seconds here.
  await Promise.all(APP_ROUTES.map((route) => route.page.preload()));
});

afterEach(cleanup);

const CODES = [...new Set([...ASSET_CATEGORIES, ...LIABILITY_CATEGORIES, ...INCOME_CATEGORIES, ...EXPENSE_CATEGORIES])];
// A code as stored, or with its underscores as blanks ("USE ASSETS").
const CATEGORY_CODE = new RegExp(`\\b(?:${CODES.flatMap((code) => [code, code.replaceAll('_', ' ')]).join('|')})\\b`);
// "Ridgeward" where a portfolio is meant; the program's own name ("Ridgeward", "Import Ridgeward Package") is fine.
const RIDGEWARD_FOR_PORTFOLIO = [
  /\bridgewards\b/i,
  /\b(?:your|current|switch|duplicate|edit|delete|select|selected|a|the|\d{4})\s+ridgeward\b/i,
  /\bridgeward\s+(?:management|name|settings|to delete)\b/i,
];

/** What the page shows: its text and the texts of placeholders, titles and labels. */
function shownText(): string {
  const parts = [document.body.textContent ?? ''];
  for (const element of document.body.querySelectorAll('*')) {
    for (const name of ['placeholder', 'title', 'aria-label']) {
      const value = element.getAttribute(name);
      if (value) parts.push(value);
    }
  }
  return parts.join('\n');
}

const seen: string[] = [];
function look(where: string): void {
  seen.push(`${where}:\n${shownText()}`);
}

async function addAsset(portfolioId: string, description: string, category: Asset['category'], value: number) {
  await getStore()
    .getState()
    .addAsset({ ...assetInput(portfolioId, description, value), category, liquidity: 'ILLIQUID' });
}

const store = () => getStore().getState();

describe('words on screen', () => {
  it(
    'name categories by label and portfolios as portfolios on every page and dialog',
    { timeout: 120_000 },
    async () => {
      const before = await store().createPortfolio(portfolioInput('Home 2024'));
      const home = await store().createPortfolio(portfolioInput('Home 2025'));
      await store().selectPortfolio(before.id);
      await addAsset(before.id, 'Fund', 'STOCKS', 1000);
      await store().selectPortfolio(home.id);
      await addAsset(home.id, 'Fund', 'STOCKS', 1500);
      await addAsset(home.id, 'Car', 'USE_ASSETS', 8000);
      await addAsset(home.id, 'Art', 'OTHERS', 500);
      await addAsset(home.id, 'Flat', 'REAL_ESTATE', 90_000);
      await store().addLiability({ ...liabilityInput(home.id, 'Home loan', 40_000), category: 'MORTGAGES' });
      await store().addIncome(incomeInput(home.id, 'Wages', 50_000));
      await store().addExpense(expenseInput(home.id, 'Rent', 1200));

      const user = userEvent.setup();
      render(
        <MemoryRouter initialEntries={['/']}>
          <AppLayout />
        </MemoryRouter>,
      );
      const open = async (label: string, ready: () => Promise<unknown>) => {
        await user.click(screen.getByRole('link', { name: label }));
        await ready();
      };

      await screen.findByRole('heading', { name: 'Home 2025' }, { timeout: 10_000 });
      look('dashboard');

      await open('Assets', () => screen.findByText('Real Estate'));
      for (const label of ['Public Equity', 'Use Assets', 'Other', 'Real Estate']) {
        await user.click(screen.getByText(label, { selector: '.asset-category-label' }));
      }
      look('assets');

      await open('Liabilities', () => screen.findByText('Home loan'));
      look('liabilities');
      await user.click(screen.getByRole('button', { name: 'Bulk Edit' }));
      await screen.findByRole('heading', { name: 'Bulk Liability Entry (Edit Mode)' });
      look('liability grid');
      await user.click(screen.getByRole('button', { name: 'Cancel' }));
      await user.click(
        within(screen.getByRole('dialog', { name: 'Exit Bulk Entry?' })).getByRole('button', { name: 'Exit' }),
      );

      await open('Income', () => screen.findByText('Wages'));
      look('income');
      await open('Expenses', () => screen.findByText('Rent'));
      look('expenses');

      await open('Compare', () => screen.findByText('Select Portfolios to Compare'));
      await user.click(screen.getByRole('button', { name: /^Home 2025/ }));
      await user.click(screen.getByRole('button', { name: /^Home 2024/ }));
      await user.click(screen.getByRole('button', { name: 'Compare Side-by-Side' }));
      await screen.findByText('Asset Changes');
      look('comparison');

      await open('Settings', () => screen.findByRole('heading', { name: 'Settings' }));
      look('settings');
      for (const [card, dialog] of [
        ['Duplicate Portfolio', 'Duplicate Portfolio'],
        ['Delete Portfolio', 'Delete Portfolio'],
        ['Edit Portfolio Settings', 'Edit Portfolio'],
        ['Capital Gains Tax Rates', 'Capital Gains Tax Rates'],
      ] as const) {
        await user.click(screen.getByText(card, { selector: '.settings-action-title' }));
        const shown = await screen.findByRole('dialog', { name: dialog });
        look(`settings, ${dialog}`);
        await user.click(within(shown).getAllByRole('button', { name: /^(?:Cancel|Close)$/ })[0]!);
        await waitFor(() => expect(screen.queryByRole('dialog', { name: dialog })).toBeNull());
      }
      await user.click(
        within(document.querySelector('.sidebar') as HTMLElement).getByRole('button', { name: 'Switch Portfolio' }),
      );
      await user.click(screen.getByRole('menuitem', { name: '+ Create New Portfolio' }));
      await screen.findByRole('dialog', { name: 'Create Portfolio' });
      look('new portfolio');

      const offending = seen.flatMap((text) => {
        const [where] = text.split(':\n');
        const code = CATEGORY_CODE.exec(text);
        const noun = RIDGEWARD_FOR_PORTFOLIO.map((pattern) => pattern.exec(text)).find(Boolean);
        return [...(code ? [`${where}: ${code[0]}`] : []), ...(noun ? [`${where}: ${noun[0]}`] : [])];
      });
      expect(offending).toEqual([]);
    },
  );
});
