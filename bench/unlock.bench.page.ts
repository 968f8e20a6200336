// Runs inside Chromium for unlock.bench.mjs: makes a database as the program
// itself leaves it, through its own code: the start-up schema set-up, a PIN
// set up by the lock service, and one portfolio of `items` encrypted items
// written by the import path. Then closes the database, so the file on disk
// is complete for the window to open.

import { configureBridge } from '../ui/services/bridge';
import { closeDatabase, databaseService } from '../ui/services/database';
import { authService } from '../ui/services/lock';
import { benchPortfolio } from './benchPortfolio';

const fixture = {
  async fill(origin: string, token: string, pin: string, items: number): Promise<void> {
    configureBridge(origin, { 'X-Ridgeward-Token': token });
    await databaseService.initialize();
    const setup = await authService.setupPin(pin);
    if (!setup.success) throw new Error(`PIN set-up failed: ${setup.error}`);
    const { portfolio, assets, liabilities, incomes, expenses } = benchPortfolio(items);
    await databaseService.importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses);
    await closeDatabase();
  },
};

declare global {
  interface Window {
    unlockFixture?: typeof fixture;
  }
}

window.unlockFixture = fixture;
