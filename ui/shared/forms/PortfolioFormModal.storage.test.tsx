// @vitest-environment jsdom
// The dialog over the real store and database (ridgeward-devhost): what a
// save leaves in the portfolios table.
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { DATABASE_URL } from '../../services/database';
import { getStore } from '../store';
import { PortfolioFormModal } from './PortfolioFormModal';

storeHostForFile();

afterEach(cleanup);

async function storedRow(id: string) {
  const rows = await invoke('plugin:sql|select', {
    db: DATABASE_URL,
    query: 'SELECT name, description, currency FROM portfolios WHERE id = $1',
    values: [id],
  });
  return rows[0];
}

describe('PortfolioFormModal with the real store', () => {
  // Guards against a cleared description surviving the store's merge.
  it('stores no description after the text was cleared, and the trimmed name', async () => {
    const created = await getStore().getState().createPortfolio({
      name: 'Alpha',
      description: 'Old text',
      baseCurrency: 'EUR',
      isActive: true,
      isLocked: false,
      asOfDate: new Date(),
    });
    expect(await storedRow(created.id)).toMatchObject({ description: 'Old text' });

    const onClose = vi.fn();
    render(<PortfolioFormModal isOpen portfolio={created} onClose={onClose} />);
    await userEvent.clear(screen.getByLabelText('Description'));
    await userEvent.type(screen.getByLabelText(/^Name/), '  ');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());

    expect(await storedRow(created.id)).toEqual({ name: 'Alpha', description: null, currency: 'EUR' });
  });
});
