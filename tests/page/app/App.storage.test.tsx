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
import { startDevhost, testEndpoint, type Devhost } from '../devhost';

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
    render(
      <StrictMode>
        <MemoryRouter initialEntries={['/settings']}>
          <App />
          <Where />
        </MemoryRouter>
      </StrictMode>,
    );
    await screen.findByText('Create PIN', {}, { timeout: 10_000 });
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/setup'));

    const diag = lines.mock.calls.map((call) => String(call[0]));
    expect(diag.filter((line) => line === '[KLV-DIAG] [App] initialize() starting...')).toHaveLength(1);
    expect(diag).toContain('[KLV-DIAG] [App] No expired portfolios to clean up');

    type LogEntry = { command: string; args: { event?: string } };
    const versionCalls = async () =>
      ((await testEndpoint(host, '/__test/log')) as LogEntry[]).filter((entry) => entry.command === 'plugin:app|version');
    // The update check loads its module once the page is ready, so its call comes some time after the screen.
    await waitFor(async () => expect(await versionCalls()).not.toHaveLength(0), { timeout: 10_000 });
    await new Promise((resolve) => setTimeout(resolve, 200));
    const log = (await testEndpoint(host, '/__test/log')) as LogEntry[];
    const focusListeners = log.filter((entry) => entry.command === 'plugin:event|listen' && entry.args.event === 'window-focus');
    expect(focusListeners).toHaveLength(1);
    expect(log.filter((entry) => entry.command === 'plugin:app|version')).toHaveLength(1);

    // A write refused for key material that another copy changed: one reload into the unlock screen, with the reason.
    reportKeyMaterialChanged(new KeyMaterialChangedError());
    expect(reloadPage).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem('ridgeward_unlock_notice')).toBe(KEY_MATERIAL_CHANGED);
    lines.mockRestore();
  });
});
