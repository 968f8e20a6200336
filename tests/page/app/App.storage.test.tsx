// @vitest-environment jsdom
// The root view over the real services of ridgeward-devhost, drawn the way
// development builds draw it (effects run twice): the start-up chain runs
// once, the update check runs once and the focus listener is registered once.
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { OFFLINE_ENV } from '../../../e2e/support/offline.mjs';
import { App } from '../../../ui/app/App';
import { KEY_MATERIAL_CHANGED, KeyMaterialChangedError, reportKeyMaterialChanged } from '../../../ui/services/database';
import { reloadPage } from '../../../ui/views/Lock/reloadPage';
import { startDevhost, type Devhost } from '../devhost';
import { requestAddress } from '../requestAddress';

vi.mock('../../../ui/views/Lock/reloadPage', () => ({ reloadPage: vi.fn() }));

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost({ env: OFFLINE_ENV });
});

afterAll(async () => {
  cleanup();
  await host.stop();
});

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

describe('App', () => {
  // Guards against a second start-up chain (and a second listener) where effects run twice.
  it('starts once under StrictMode and routes a first start to set-up', async () => {
    const lines = vi.spyOn(console, 'error').mockImplementation(() => {});
    // The commands in the order the page sends them.
    const sent: Array<{ command: string; event?: string }> = [];
    const realFetch = globalThis.fetch;
    vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) => {
      const command = /\/ipc\/([^?]+)$/.exec(requestAddress(input))?.[1];
      if (command) {
        const args = typeof init?.body === 'string' ? (JSON.parse(init.body) as { event?: string }) : {};
        sent.push({ command: decodeURIComponent(command), event: args.event });
      }
      return realFetch(input, init);
    });
    render(
      <StrictMode>
        <MemoryRouter initialEntries={['/settings']}>
          <App />
          <Where />
        </MemoryRouter>
      </StrictMode>,
    );
    await screen.findByText('Create PIN', {}, { timeout: 60_000 });
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/setup'));

    const diag = lines.mock.calls.map((call) => String(call[0]));
    expect(diag.filter((line) => line === '[KLV-DIAG] [App] initialize() starting...')).toHaveLength(1);
    expect(diag).toContain('[KLV-DIAG] [App] No expired portfolios to clean up');

    // The update check loads its module once the page is ready, so its call comes some time after the screen.
    // It asks the update service only once the version has come back: by then a second check, started
    // with the first, has sent its own version call, and a second listener its registration.
    await waitFor(() => expect(sent.map((entry) => entry.command)).toContain('plugin:http|fetch'), { timeout: 60_000 });
    const focusListeners = sent.filter(
      (entry) => entry.command === 'plugin:event|listen' && entry.event === 'window-focus',
    );
    expect(focusListeners).toHaveLength(1);
    expect(sent.filter((entry) => entry.command === 'plugin:app|version')).toHaveLength(1);

    // A write refused for key material that another copy changed: one reload into the unlock screen, with the reason.
    reportKeyMaterialChanged(new KeyMaterialChangedError());
    expect(reloadPage).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem('ridgeward_unlock_notice')).toBe(KEY_MATERIAL_CHANGED);
    lines.mockRestore();
    vi.unstubAllGlobals();
  });
});
