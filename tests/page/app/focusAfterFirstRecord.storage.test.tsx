// @vitest-environment jsdom
// The first record of a page, made through the empty page's only button, over
// the real services of ridgeward-devhost: that button goes with the empty
// page, so the keyboard focus goes to what was just made, not to the page.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import '../../../ui/bulk-entry/testing/iteratorHelpers';
import { getStore } from '../../../ui/shared/store';
import { Assets } from '../../../ui/views/Assets/Assets';
import { Liabilities } from '../../../ui/views/Liabilities/Liabilities';
import { selectNewPortfolio, storeHostForFile } from '../state/support';

storeHostForFile();

beforeEach(async () => {
  await selectNewPortfolio('Main');
});

afterEach(cleanup);

const CASES: [string, () => ReactElement, string, RegExp, string, () => string | undefined][] = [
  [
    'asset',
    () => <Assets />,
    'Add First Asset',
    /^Market Value/,
    'Create Asset',
    () => getStore().getState().assets[0]?.id,
  ],
  [
    'liability',
    () => <Liabilities />,
    'Add First Liability',
    /^Total/,
    'Add Liability',
    () => getStore().getState().liabilities[0]?.id,
  ],
];

describe('the focus after the first record', () => {
  // Regression: the focus fell to the page body, and the next Tab went to the last category's "Bulk Edit".
  it.each(CASES)('of the %s page goes to it', async (_kind, page, addLabel, amountLabel, saveLabel, madeId) => {
    const user = userEvent.setup();
    render(<MemoryRouter>{page()}</MemoryRouter>);
    await user.click(await screen.findByRole('button', { name: addLabel }));
    const dialog = await screen.findByRole('dialog');
    await user.type(within(dialog).getByLabelText(/^Description/), 'First one');
    await user.type(within(dialog).getByLabelText(amountLabel), '1250');
    await user.click(within(dialog).getByRole('button', { name: saveLabel }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    const id = madeId();
    expect(id).toBeDefined();
    await waitFor(() => {
      const focused = document.activeElement;
      const made =
        focused?.getAttribute('data-record-id') === id ||
        (focused?.getAttribute('data-record-ids') ?? '').split(' ').includes(id!);
      expect(made).toBe(true);
    });
  });
});
