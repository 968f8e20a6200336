// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { HostEvent } from '../services/bridge';
import { useHostEvent } from './useHostEvent';

// The host's event registration, answered when the test says so.
const host = vi.hoisted(() => ({
  handlers: [] as Array<(event: HostEvent) => void>,
  answer: [] as Array<() => void>,
  removed: 0,
}));

vi.mock('../services/bridge', () => ({
  listen: (_event: string, handler: (event: HostEvent) => void) => {
    host.handlers.push(handler);
    return new Promise((resolve) => {
      host.answer.push(() =>
        resolve(async () => {
          host.removed++;
        }),
      );
    });
  },
}));

function Listener({ onPayload }: { onPayload: (payload: string) => void }) {
  useHostEvent<string>('menu-event', onPayload, '[Test]');
  return null;
}

const deliver = (payload: string) =>
  host.handlers.forEach((handler) => handler({ event: 'menu-event', id: 1, payload }));
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 5)));

beforeEach(() => {
  host.handlers = [];
  host.answer = [];
  host.removed = 0;
});
afterEach(cleanup);

describe('useHostEvent', () => {
  // Guards against one drop starting two imports where effects run twice.
  it('registers once and removes once under StrictMode', async () => {
    const onPayload = vi.fn();
    const view = render(
      <StrictMode>
        <Listener onPayload={onPayload} />
      </StrictMode>,
    );
    await settle();
    expect(host.handlers).toHaveLength(1);
    host.answer.forEach((answer) => answer());
    deliver('user-guide');
    expect(onPayload).toHaveBeenCalledTimes(1);
    view.unmount();
    await settle();
    expect(host.removed).toBe(1);
    deliver('user-guide');
    expect(onPayload).toHaveBeenCalledTimes(1);
  });

  it('removes a registration that answers after the view went away', async () => {
    const onPayload = vi.fn();
    const view = render(<Listener onPayload={onPayload} />);
    view.unmount();
    await settle();
    expect(host.removed).toBe(0);
    host.answer.forEach((answer) => answer());
    await settle();
    expect(host.removed).toBe(1);
    deliver('user-guide');
    expect(onPayload).not.toHaveBeenCalled();
  });
});
