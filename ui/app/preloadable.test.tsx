// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { Suspense } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ErrorBoundary } from './ErrorBoundary';
import { preloadable } from './preloadable';

afterEach(cleanup);

function Greeting({ name }: { name: string }) {
  return <p>{`Hello ${name}`}</p>;
}

/** Draws the view inside a boundary whose fallback counts how often it was drawn. */
async function drawn(view: ReturnType<typeof preloadable<{ name: string }>>) {
  const fallback = vi.fn();
  function Fallback() {
    fallback();
    return <p>Loading...</p>;
  }
  // Awaited, so that React sees the suspension out and draws again when the code arrives.
  await act(async () => {
    render(
      <ErrorBoundary>
        <Suspense fallback={<Fallback />}>
          <view.Component name="Ada" />
        </Suspense>
      </ErrorBoundary>,
    );
  });
  return fallback;
}

describe('preloadable', () => {
  it('draws code loaded ahead at once, without the fallback', async () => {
    const load = vi.fn(async () => Greeting);
    const view = preloadable(load);
    await view.preload();

    const fallback = await drawn(view);

    expect(screen.getByText('Hello Ada')).toBeTruthy();
    expect(fallback).not.toHaveBeenCalled();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('shows the fallback while code that was not loaded ahead loads, and loads it once', async () => {
    let finish!: (view: typeof Greeting) => void;
    const load = vi.fn(() => new Promise<typeof Greeting>((resolve) => (finish = resolve)));
    const view = preloadable(load);

    const fallback = await drawn(view);
    expect(screen.getByText('Loading...')).toBeTruthy();
    void view.preload();
    finish(Greeting);

    expect(await screen.findByText('Hello Ada')).toBeTruthy();
    expect(fallback).toHaveBeenCalled();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('a failed load reaches the error boundary when the view is drawn', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const view = preloadable(() => Promise.reject(new Error('chunk missing')));
    // The preload itself settles, so that loading the next page ahead goes on.
    await expect(view.preload()).resolves.toBeUndefined();

    await drawn(view);

    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    vi.mocked(console.error).mockRestore();
  });
});
