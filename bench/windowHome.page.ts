// Runs inside Chromium for the window benchmarks: makes a database as the
// program itself leaves it, through its own code: the start-up schema set-up,
// a PIN set up by the lock service, and portfolios of `items` encrypted items
// each written by the import path. Then closes the database, so the file on
// disk is complete for the window to open. Also writes package files
// (".rwpx") of such a portfolio with the program's package export.

import { exportEncryptedPackage } from '../ui/export/encryptedPackage';
import { configureBridge } from '../ui/services/bridge';
import { closeDatabase, databaseService } from '../ui/services/database';
import { authService } from '../ui/services/lock';
import { benchPortfolio } from './benchPortfolio';

const fixture = {
  /** One portfolio of `items` items per name. */
  async fill(
    origin: string,
    token: string,
    pin: string,
    items: number,
    names: readonly string[] = ['Benchmark'],
  ): Promise<void> {
    configureBridge(origin, { 'X-Ridgeward-Token': token });
    await databaseService.initialize();
    const setup = await authService.setupPin(pin);
    if (!setup.success) throw new Error(`PIN set-up failed: ${setup.error}`);
    for (const name of names) {
      const { portfolio, assets, liabilities, incomes, expenses } = benchPortfolio(items, name);
      await databaseService.importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses);
    }
    await closeDatabase();
  },

  /** A package of one portfolio of `items` items, without expiry, as Base64 text of the file's bytes. */
  async packageFile(items: number, name: string, password: string): Promise<string> {
    return exportEncryptedPackage(benchPortfolio(items, name), password, undefined, { appVersion: '1.14.0' });
  },
};

declare global {
  interface Window {
    windowHome?: typeof fixture;
  }
}

window.windowHome = fixture;
