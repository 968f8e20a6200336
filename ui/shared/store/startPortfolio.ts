// What the layout does when it first mounts: load the portfolio list and,
// when no portfolio is current, make the first one current. The unlock
// screen runs it as soon as the PIN is verified and only then opens the
// application, so the dashboard is drawn once, with its figures, instead of
// a loading frame first whose drawing the figures would wait for. Both store
// actions record their own failures; the dashboard shows them.

import { logger } from '../logger';
import { getStore } from './portfolioStore';

export async function openStartPortfolio(): Promise<void> {
  try {
    const store = getStore();
    await store.getState().loadPortfolios();
    const { portfolios, currentPortfolio, selectPortfolio } = store.getState();
    const first = portfolios[0];
    if (!currentPortfolio && first) await selectPortfolio(first.id);
  } catch (failure) {
    logger.error('[Store] Failed to open the first portfolio:', failure);
  }
}
