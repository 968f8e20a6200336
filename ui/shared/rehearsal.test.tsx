// @vitest-environment jsdom
import { fireEvent, waitFor } from '@testing-library/react';
import { useEffect, useLayoutEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const roots = vi.hoisted(() => ({ made: 0, unmounted: 0 }));

vi.mock('react-dom/client', async (importActual) => {
  const actual = await importActual<typeof import('react-dom/client')>();
  return {
    ...actual,
    createRoot: (...args: Parameters<typeof actual.createRoot>) => {
      const root = actual.createRoot(...args);
      roots.made += 1;
      const unmount = root.unmount.bind(root);
      root.unmount = () => {
        roots.unmounted += 1;
        unmount();
      };
      return root;
    },
  };
});

const { rehearseWhenIdle } = await import('./rehearsal');

/** The idle callbacks asked for, run by the test when it wants the page to be idle. */
let idle: (() => void)[] = [];
const runIdle = () => idle.splice(0).forEach((run) => run());

/** Counts how often the view was made and whether any of its effects ran. */
function probe(label: string) {
  const seen = { renders: 0, effects: 0 };
  function Probe() {
    seen.renders += 1;
    useEffect(() => {
      seen.effects += 1;
    });
    useLayoutEffect(() => {
      seen.effects += 1;
    });
    return <button type="button">{label}</button>;
  }
  return { seen, view: <Probe /> };
}

// Everything added to the document meanwhile, and whether it was hidden.
let added: { hidden: boolean }[] = [];
const watcher = new MutationObserver((records) => {
  for (const record of records) {
    for (const node of record.addedNodes) added.push({ hidden: (node as HTMLElement).style.visibility === 'hidden' });
  }
});

/** Each layout asked for: the element's text, and whether it was in the page under a hidden element. */
function layoutsAsked() {
  const asked: { text: string; inPage: boolean; hidden: boolean }[] = [];
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const inPage = this.isConnected;
    asked.push({
      text: this.textContent ?? '',
      inPage,
      hidden: this.closest('[style*="visibility: hidden"]') !== null,
    });
    return new DOMRect();
  });
  return asked;
}

beforeEach(() => {
  idle = [];
  added = [];
  roots.made = 0;
  roots.unmounted = 0;
  vi.stubGlobal('requestIdleCallback', (run: () => void) => idle.push(run));
  watcher.observe(document, { childList: true, subtree: true });
});

afterEach(() => {
  watcher.disconnect();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('rehearseWhenIdle', () => {
  it('makes the view once the page is idle, without effects, lays it out unseen, then drops it', async () => {
    const first = probe('Rehearsed view');
    const layouts = layoutsAsked();

    rehearseWhenIdle(() => first.view);
    await Promise.resolve();
    expect(first.seen.renders).toBe(0);
    runIdle();

    await waitFor(() => expect(roots.unmounted).toBe(1));
    expect(first.seen.renders).toBeGreaterThan(0);
    expect(first.seen.effects).toBe(0);
    expect(layouts).toEqual([{ text: 'Rehearsed view', inPage: true, hidden: true }]);
    expect(added).toEqual([{ hidden: true }]);
    expect(document.body.textContent).not.toContain('Rehearsed view');
  });

  it('makes the views one at a time, each once, and skips one with nothing to make', async () => {
    const first = probe('First');
    const second = probe('Second');
    const none = vi.fn(() => null);

    rehearseWhenIdle(() => first.view);
    rehearseWhenIdle(none);
    rehearseWhenIdle(() => second.view);
    await Promise.resolve();
    runIdle();
    await waitFor(() => expect(roots.unmounted).toBe(1));
    expect(second.seen.renders).toBe(0);

    await waitFor(() => {
      runIdle();
      expect(roots.unmounted).toBe(2);
    });
    expect(none).toHaveBeenCalledTimes(1);
    expect(roots.made).toBe(2);
    const rendersOfFirst = first.seen.renders;
    runIdle();
    await Promise.resolve();
    expect(first.seen.renders).toBe(rendersOfFirst);
    expect(second.seen.renders).toBeGreaterThan(0);
  });

  it.each(['pointerdown', 'keydown', 'click'])('drops a view not yet made when the user acts (%s)', async (action) => {
    const dropped = probe('Dropped');
    const next = probe('Next');

    rehearseWhenIdle(() => dropped.view);
    rehearseWhenIdle(() => next.view);
    // Microtasks only: React has had no task of its own to make the view in yet.
    runIdle();
    for (let turn = 0; turn < 10 && roots.made === 0; turn += 1) await Promise.resolve();
    expect(roots.made).toBe(1);
    fireEvent(document.body, new Event(action, { bubbles: true }));
    expect(roots.unmounted).toBe(1);

    // The next view is made in the next idle time, as if nothing had happened.
    await waitFor(() => {
      runIdle();
      expect(roots.unmounted).toBe(2);
    });
    expect(dropped.seen.renders).toBe(0);
    expect(next.seen.renders).toBeGreaterThan(0);
    // Only the next view was laid out in the page.
    expect(added).toEqual([{ hidden: true }]);
  });

  it('drops a view that fails while made, and goes on with the next', async () => {
    function Failing(): never {
      throw new Error('cannot be made');
    }
    const next = probe('After the failure');

    rehearseWhenIdle(() => <Failing />);
    rehearseWhenIdle(() => {
      throw new Error('cannot be asked for');
    });
    rehearseWhenIdle(() => next.view);
    await waitFor(() => {
      runIdle();
      expect(next.seen.renders).toBeGreaterThan(0);
    });
    await waitFor(() => expect(roots.unmounted).toBe(2));
  });
});
