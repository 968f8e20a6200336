// @vitest-environment jsdom
// The whole page over the real services of ridgeward-devhost, from the unlock
// screen to the dashboard: once the application's code is in (it loads while
// the PIN is typed), the unlock lands on the dashboard drawn with the
// portfolio's figures, with no loading or empty view in between.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { OFFLINE_ENV } from '../../../e2e/support/offline.mjs';
import { App } from '../../../ui/app/App';
import { keySession } from '../../../ui/services/crypto';
import { closeDatabase, databaseService } from '../../../ui/services/database';
import { AuthService } from '../../../ui/services/lock';
import { saveSampleRecords, samplePortfolio } from '../database/fixtures';
import { startDevhost, type Devhost } from '../devhost';

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost({ env: OFFLINE_ENV });
  // A PIN and an encrypted portfolio, written by the program's own services;
  // then the connection and the key go, as when the window is closed.
  await databaseService.initialize();
  expect((await new AuthService().setupPin('2580')).success).toBe(true);
  await saveSampleRecords();
  await closeDatabase();
  keySession.close();
});

afterAll(async () => {
  cleanup();
  await closeDatabase();
  await host.stop();
});

// What a view said before the dashboard had its portfolio: still loading, or no portfolio at all.
const INTERIM = ['Loading...', 'No Portfolio Found'];

/** Every interim text that the page draws from now on, even one replaced in the same task. */
function interimTexts(): { seen: string[]; stop: () => void } {
  const seen: string[] = [];
  const note = (text: string | null | undefined) => {
    for (const interim of INTERIM) if (text?.includes(interim)) seen.push(interim);
  };
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      note(record.oldValue);
      for (const node of [...record.addedNodes, ...record.removedNodes]) note(node.textContent);
    }
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true, characterDataOldValue: true });
  return { seen, stop: () => observer.disconnect() };
}

describe('unlock', () => {
  it('lands on the dashboard with its figures, without a loading or empty view in between', async () => {
    render(
      <MemoryRouter initialEntries={['/']}>
        <App />
      </MemoryRouter>,
    );
    await screen.findByText('Enter your PIN to unlock', {}, { timeout: 10_000 });
    // The code the unlock screen loads ahead while the PIN is typed.
    await import('../../../ui/app/layout/AppLayout');
    await import('../../../ui/views/Dashboard/Dashboard');
    await act(async () => {});

    const interim = interimTexts();
    const field = document.querySelector<HTMLInputElement>('.pin-hidden-input')!;
    fireEvent.change(field, { target: { value: '2580' } });
    await screen.findByRole('heading', { name: samplePortfolio().name }, { timeout: 10_000 });
    interim.stop();

    // The figures of the portfolio read at the unlock: its one asset and one liability counted.
    expect(screen.getByText('Total Assets (1)')).toBeTruthy();
    expect(screen.getByText('Total Liabilities (1)')).toBeTruthy();
    expect(interim.seen).toEqual([]);
  });
});
