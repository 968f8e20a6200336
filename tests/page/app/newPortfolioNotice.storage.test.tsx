// @vitest-environment jsdom
// A portfolio created from the sidebar while another is open, over the real
// services of ridgeward-devhost: the open one stays open, a notice names the
// new one and holds the keyboard focus, and its action opens the new one.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it } from 'vitest';

import { AppLayout } from '../../../ui/app/layout/AppLayout';
import { noticeStore } from '../../../ui/shared/notice/notices';
import { getStore } from '../../../ui/shared/store';
import { selectNewPortfolio, storeHostForFile } from '../state/support';

storeHostForFile();

afterEach(() => {
  cleanup();
  noticeStore.setState({ toasts: [] });
});

const sidebarName = () => document.querySelector('.ridgeward-name')?.textContent ?? '';

describe('a new portfolio while another is open', () => {
  // Regression: the dialog closed without a word, and what the user added next went into the portfolio still open.
  it('says which one stays open and opens the new one from the notice', async () => {
    await selectNewPortfolio('Household');
    const user = userEvent.setup();
    render(
      <MemoryRouter initialEntries={['/']}>
        <AppLayout />
      </MemoryRouter>,
    );
    await waitFor(() => expect(sidebarName()).toMatch(/^Household - /));

    await user.click(screen.getByRole('button', { name: 'Switch Portfolio' }));
    await user.click(screen.getByRole('menuitem', { name: '+ Create New Portfolio' }));
    const dialog = await screen.findByRole('dialog', { name: 'Create Portfolio' });
    await user.type(within(dialog).getByLabelText(/^Name/), 'Holiday home');
    await user.selectOptions(within(dialog).getByLabelText(/^Currency/), 'EUR');
    await user.click(within(dialog).getByRole('button', { name: 'Create Portfolio' }));

    const open = await screen.findByRole('button', { name: 'Open Holiday home' });
    expect(screen.getByText('Created "Holiday home". "Household" is still open.')).toBeTruthy();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(sidebarName()).toMatch(/^Household - /);
    await waitFor(() => expect(document.activeElement).toBe(open));

    await user.keyboard('{Enter}');
    await waitFor(() => expect(sidebarName()).toMatch(/^Holiday home - /));
    expect(getStore().getState().currentPortfolio?.baseCurrency).toBe('EUR');
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Open Holiday home' })).toBeNull());
  });
});
