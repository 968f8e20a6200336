// Runs in a page (the real window, Chromium) for recordLists.bench.mjs: the
// record pages as the user meets them, over the program's own store, styles
// and scrolling frame, at portfolios of several sizes. Each action is timed
// from the click to the frame after the page has painted and stopped
// changing: opening the liabilities, income and expenses pages (the first
// visit after the portfolio was loaded, and a second one), expanding the
// asset category CASH, and one frame of scrolling through that category (the
// page scrolled a step at every frame).

import { useLayoutEffect, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

import '../ui/shared/theme/global.css';
import '../ui/app/layout/layout.css';
import { computeSummary } from '../ui/shared/analytics';
import type { StoreRepository } from '../ui/shared/storage';
import { getStore, initializeStore } from '../ui/shared/store';
import { Assets } from '../ui/views/Assets/Assets';
import { Expenses } from '../ui/views/Expenses/Expenses';
import { charitableShare } from '../ui/views/Expenses/expenseOverview';
import { Income } from '../ui/views/Income/Income';
import { Liabilities } from '../ui/views/Liabilities/Liabilities';
import { benchPortfolio } from './benchPortfolio';

type View = 'none' | 'liabilities' | 'income' | 'expenses' | 'assets';

// The pages only read the store here; nothing is written.
initializeStore(
  new Proxy({} as StoreRepository, {
    get: () => () => Promise.reject(new Error('The benchmark keeps its portfolio in memory')),
  }),
);

let show: (view: View) => void = () => {};

function Harness() {
  const [view, setView] = useState<View>('none');
  useLayoutEffect(() => {
    show = setView;
  }, []);
  return (
    <div className="app">
      <main className="main-content">
        {view === 'liabilities' && <Liabilities />}
        {view === 'income' && <Income />}
        {view === 'expenses' && <Expenses />}
        {view === 'assets' && <Assets />}
      </main>
    </div>
  );
}

const host = document.createElement('div');
document.body.append(host);
createRoot(host).render(<Harness />);

const frame = () => document.querySelector<HTMLElement>('.main-content')!;
const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(() => resolve(performance.now())));

/** The time of the first frame after the page has painted and then gone a whole frame without a change to its DOM. */
async function settled(): Promise<number> {
  let changed = true;
  const observer = new MutationObserver(() => {
    changed = true;
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  try {
    for (;;) {
      const now = await nextFrame();
      if (!changed) return now;
      changed = false;
    }
  } finally {
    observer.disconnect();
  }
}

/** Milliseconds from `act` (a click, as the user gives it) to the page settled. */
async function timed(act: () => void): Promise<number> {
  await settled();
  const start = performance.now();
  act();
  return (await settled()) - start;
}

function load(items: number): void {
  const { portfolio: made, assets, liabilities, incomes, expenses } = benchPortfolio(items);
  // Stored as the expenses page finds it, which then writes nothing back.
  const portfolio = { ...made, philanthropyPercent: charitableShare(assets, incomes, expenses, 'USD', {}).percentage };
  getStore().setState({
    portfolios: [portfolio],
    currentPortfolio: portfolio,
    assets,
    liabilities,
    incomes,
    expenses,
    isLoading: false,
    error: null,
    computedSummary: computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', {}),
  });
}

/** The page switched as a click in the navigation does: a discrete update, drawn at once. */
const switchTo = (view: View) => () => flushSync(() => show(view));

const SCROLL_STEP = 120;

/** Each frame's length while the page scrolls down one step per frame. */
async function scrollFrames(count: number): Promise<number[]> {
  const frames: number[] = [];
  let last = await nextFrame();
  for (let i = 0; i < count; i++) {
    frame().scrollTop += SCROLL_STEP;
    const now = await nextFrame();
    frames.push(now - last);
    last = now;
  }
  return frames;
}

/** The record pages, each opened from an empty main area. */
const RECORD_PAGES = ['liabilities', 'income', 'expenses'] as const;
type RecordView = (typeof RECORD_PAGES)[number];

/** Milliseconds to open each record page from an empty main area, in turn. */
async function openEach(): Promise<Record<RecordView, number>> {
  const times = {} as Record<RecordView, number>;
  for (const view of RECORD_PAGES) {
    times[view] = await timed(switchTo(view));
    await timed(switchTo('none'));
  }
  return times;
}

export interface Round {
  items: number;
  /** The first visit of each record page after the portfolio was loaded, then a second one. */
  openLiabilities: number;
  openLiabilitiesAgain: number;
  openIncome: number;
  openIncomeAgain: number;
  openExpenses: number;
  openExpensesAgain: number;
  expandCategory: number;
  cashAssets: number;
  /** Median and longest frame of one scroll through the expanded category. */
  scrollMedian: number;
  scrollLongest: number;
  drawnCards: number;
  drawnRecords: number;
}

async function round(items: number, scrollCount: number): Promise<Round> {
  load(items);
  await timed(switchTo('none'));
  const first = await openEach();
  const again = await openEach();
  await timed(switchTo('liabilities'));
  const drawnRecords = document.querySelectorAll('.record-card').length;
  await timed(switchTo('assets'));
  const cash = document.querySelector<HTMLElement>('[data-category="CASH"] .asset-category-card')!;
  const expandCategory = await timed(() => cash.click());
  const cashAssets = getStore()
    .getState()
    .assets.filter((asset) => asset.category === 'CASH').length;
  const drawnCards = document.querySelectorAll('.asset-card').length;
  const frames = (await scrollFrames(scrollCount)).sort((a, b) => a - b);
  frame().scrollTop = 0;
  await timed(switchTo('none'));
  return {
    items,
    openLiabilities: first.liabilities,
    openLiabilitiesAgain: again.liabilities,
    openIncome: first.income,
    openIncomeAgain: again.income,
    openExpenses: first.expenses,
    openExpensesAgain: again.expenses,
    expandCategory,
    cashAssets,
    scrollMedian: frames[frames.length >> 1]!,
    scrollLongest: frames.at(-1)!,
    drawnCards,
    drawnRecords,
  };
}

/** `rounds` rounds, each of every size in turn, after one warm-up round of each. */
export async function rounds(count: number, sizes: number[], scrollCount: number): Promise<Round[][]> {
  for (const items of sizes) await round(items, 5);
  const result: Round[][] = [];
  for (let i = 0; i < count; i++) {
    const one: Round[] = [];
    for (const items of sizes) one.push(await round(items, scrollCount));
    result.push(one);
  }
  return result;
}
