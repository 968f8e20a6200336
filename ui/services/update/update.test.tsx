// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { DESKTOP_DOWNLOAD_URL } from '../../build-settings';
import { updateStore } from './updateStore';
import { UpdateBanner } from './UpdateBanner';
import { UpdateIndicator } from './UpdateIndicator';

const openExternal = vi.fn(async (_address: string) => {});
vi.mock('./linkOpener', () => ({ openExternal: (address: string) => openExternal(address) }));

function setPlatform(platform: string) {
  window.__RIDGEWARD__ = {
    ...window.__RIDGEWARD__,
    os: { platform, family: '', arch: '', version: '', exeExtension: '' },
  };
}

beforeEach(() => {
  openExternal.mockReset();
  openExternal.mockResolvedValue(undefined);
  updateStore.setState({ updateAvailable: false, availableVersion: null, updateUrl: null, dismissed: false });
  setPlatform('linux');
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('UpdateIndicator', () => {
  it.each([
    ['no update', false, '1.15.0'],
    ['an empty version', true, ''],
  ])('shows nothing for %s', (_name, updateAvailable, availableVersion) => {
    updateStore.setState({ updateAvailable, availableVersion });
    const { container } = render(<UpdateIndicator />);
    expect(container.innerHTML).toBe('');
  });

  it('announces the version and opens its address after Continue', async () => {
    updateStore.setState({ updateAvailable: true, availableVersion: '1.15.0', updateUrl: 'https://x.test/get' });
    render(<UpdateIndicator />);
    const indicator = screen.getByRole('status');
    expect(indicator.getAttribute('aria-label')).toBe('App update available: version 1.15.0');
    expect(indicator.textContent).toBe('⬆v1.15.0 available');
    await userEvent.click(indicator);
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(openExternal).toHaveBeenCalledWith('https://x.test/get');
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('UpdateConfirmDialog keyboard', () => {
  it('keeps the focus on its two buttons and closes on Escape without opening anything', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    render(<UpdateBanner version="1.15.0" updateUrl={null} onDismiss={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    const cancel = screen.getByRole('button', { name: 'Cancel' });
    const proceed = screen.getByRole('button', { name: 'Continue' });
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(document.activeElement).toBe(proceed);

    const focusAfterTabs: (string | null | undefined)[] = [];
    for (let press = 0; press < 4; press += 1) {
      await user.tab();
      focusAfterTabs.push(document.activeElement?.textContent);
    }
    expect(focusAfterTabs).toEqual(['Cancel', 'Continue', 'Cancel', 'Continue']);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(cancel);

    (document.activeElement as HTMLElement).blur();
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(proceed);

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(openExternal).not.toHaveBeenCalled();
  });

  it('closes on a backdrop click but not on a click inside the card', () => {
    render(<UpdateBanner version="1.15.0" updateUrl={null} onDismiss={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    fireEvent.click(screen.getByRole('dialog'));
    expect(screen.getByRole('dialog')).toBeTruthy();
    fireEvent.click(screen.getByRole('dialog').parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['linux', "You'll be taken to the download page. Continue?"],
    ['windows', "You'll be taken to the App Store. Continue?"],
    ['macos', "You'll be taken to the App Store. Continue?"],
  ])('on %s says %s', (platform, message) => {
    setPlatform(platform);
    render(<UpdateBanner version="1.15.0" updateUrl={null} onDismiss={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    expect(screen.getByRole('dialog').getAttribute('aria-describedby')).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
  });
});

describe('UpdateBanner', () => {
  it('falls back to the download page for a reply without an address', async () => {
    render(<UpdateBanner version="1.15.0" updateUrl={null} onDismiss={() => {}} />);
    expect(screen.getByRole('alert').textContent).toContain('Version 1.15.0 available');
    await userEvent.click(screen.getByRole('button', { name: 'Update' }));
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(openExternal).toHaveBeenCalledWith(DESKTOP_DOWNLOAD_URL);
  });

  it('fades out and reports the dismissal 200 ms after ✕', async () => {
    vi.useFakeTimers();
    const onDismiss = vi.fn();
    render(<UpdateBanner version="1.15.0" updateUrl={null} onDismiss={onDismiss} />);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss update banner' }));
    expect(screen.getByRole('alert').className).toContain('update-banner-fading');
    await act(() => vi.advanceTimersByTimeAsync(199));
    expect(onDismiss).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(onDismiss).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('logs a refused address with its prefix and leaves the view as it was', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    openExternal.mockRejectedValue(new Error('address not allowed'));
    render(<UpdateBanner version="1.15.0" updateUrl="file:///etc/passwd" onDismiss={() => {}} />);
    await userEvent.click(screen.getByRole('button', { name: 'Update' }));
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await vi.waitFor(() =>
      expect(logged).toHaveBeenCalledWith('[UpdateBanner] Failed to open update URL:', expect.any(Error)),
    );
    expect(screen.getByRole('alert')).toBeTruthy();
    logged.mockRestore();
  });
});
