// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { DialogFrame, useFocusLayer } from '.';

afterEach(cleanup);

type Shown = 'none' | 'dialog' | 'busy' | 'next';

function BusyLayer() {
  const layer = useRef<HTMLDivElement>(null);
  useFocusLayer(layer, { initialFocus: ':scope' });
  return <div ref={layer} tabIndex={-1} aria-label="busy" role="alert" />;
}

/** An opener, a dialog with two fields, and what may follow it: a busy layer, then a second dialog. */
function Page({ busy = false, onSubmit }: { busy?: boolean; onSubmit?: () => void }) {
  const [shown, setShown] = useState<Shown>('none');
  return (
    <>
      <button type="button" onClick={() => setShown('dialog')}>
        Open
      </button>
      <button type="button">Elsewhere</button>
      {shown === 'dialog' && (
        <DialogFrame className="box" label="First" onCancel={() => setShown('none')} busy={busy} onSubmit={onSubmit}>
          <input aria-label="Name" autoFocus />
          <input aria-label="Code" />
          <button type="button" onClick={() => setShown('busy')}>
            Go on
          </button>
        </DialogFrame>
      )}
      {shown === 'busy' && (
        <>
          <BusyLayer />
          <button type="button" onClick={() => setShown('next')}>
            Work done
          </button>
        </>
      )}
      {shown === 'next' && (
        <DialogFrame className="box" label="Second" onCancel={() => setShown('none')}>
          <button type="button">Only</button>
        </DialogFrame>
      )}
    </>
  );
}

const focused = () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent;

describe('DialogFrame', () => {
  it('takes the focus, keeps Tab and Shift+Tab inside, and gives the focus back to its opener on Escape', async () => {
    const user = userEvent.setup();
    render(<Page />);
    await user.click(screen.getByRole('button', { name: 'Open' }));
    await waitFor(() => expect(focused()).toBe('Name'));
    const walk: (string | null | undefined)[] = [];
    for (let press = 0; press < 3; press += 1) {
      await user.tab();
      walk.push(focused());
    }
    await user.tab({ shift: true });
    walk.push(focused());
    expect(walk).toEqual(['Code', 'Go on', 'Name', 'Go on']);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(focused()).toBe('Open'));
  });

  it('ignores Escape while busy; Enter in a one-line field submits', async () => {
    const onSubmit = vi.fn();
    const user = userEvent.setup();
    const { rerender } = render(<Page busy onSubmit={onSubmit} />);
    await user.click(screen.getByRole('button', { name: 'Open' }));
    await waitFor(() => expect(focused()).toBe('Name'));
    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog', { name: 'First' })).toBeTruthy();
    await user.type(screen.getByRole('textbox', { name: 'Code' }), 'x{Enter}');
    expect(onSubmit).toHaveBeenCalledOnce();
    rerender(<Page />);
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  // Guards against the focus landing behind a layer that replaced the dialog, or on the page body at the end of a flow.
  it('hands its opener on to the layers that follow it and returns there after the last one', async () => {
    const user = userEvent.setup();
    render(<Page />);
    await user.click(screen.getByRole('button', { name: 'Open' }));
    await user.click(await screen.findByRole('button', { name: 'Go on' }));
    await waitFor(() => expect(focused()).toBe('busy'));
    fireEvent.click(screen.getByRole('button', { name: 'Work done' }));
    await waitFor(() => expect(focused()).toBe('Only'));
    await user.keyboard('{Escape}');
    await waitFor(() => expect(focused()).toBe('Open'));
  });

  // Guards against a flow whose dialog closed under its busy layer (a package's password judged first) ending with the focus nowhere.
  it('a dialog that closes under the busy layer above it still hands its opener on', async () => {
    type Step = 'none' | 'dialog' | 'dialog and busy' | 'busy' | 'next';
    function Flow() {
      const [step, setStep] = useState<Step>('none');
      return (
        <>
          <button type="button" onClick={() => setStep('dialog')}>
            Open
          </button>
          {(step === 'dialog' || step === 'dialog and busy') && (
            <DialogFrame className="box" label="First" onCancel={() => setStep('none')}>
              <button type="button" onClick={() => setStep('dialog and busy')}>
                Go on
              </button>
            </DialogFrame>
          )}
          {(step === 'dialog and busy' || step === 'busy') && (
            <>
              <BusyLayer />
              <button type="button" onClick={() => setStep('busy')}>
                Accepted
              </button>
              <button type="button" onClick={() => setStep('next')}>
                Work done
              </button>
            </>
          )}
          {step === 'next' && (
            <DialogFrame className="box" label="Second" onCancel={() => setStep('none')}>
              <button type="button">Only</button>
            </DialogFrame>
          )}
        </>
      );
    }
    const user = userEvent.setup();
    render(<Flow />);
    await user.click(screen.getByRole('button', { name: 'Open' }));
    await user.click(await screen.findByRole('button', { name: 'Go on' }));
    await waitFor(() => expect(focused()).toBe('busy'));
    fireEvent.click(screen.getByRole('button', { name: 'Accepted' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'First' })).toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Work done' }));
    await waitFor(() => expect(focused()).toBe('Only'));
    await user.keyboard('{Escape}');
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Open' })));
  });

  // Guards against the layer below taking its first control back when the one above closes (a grid under its exit question).
  it('gives the focus back to the control inside the layer below that opened the closed one', async () => {
    function Nested() {
      const [inner, setInner] = useState(false);
      return (
        <DialogFrame className="box" label="Outer" initialFocus=".first">
          <button type="button" className="first">
            First
          </button>
          <button type="button" onClick={() => setInner(true)}>
            Ask
          </button>
          {inner && (
            <DialogFrame className="box" label="Inner" onCancel={() => setInner(false)}>
              <button type="button">Keep</button>
            </DialogFrame>
          )}
        </DialogFrame>
      );
    }
    const user = userEvent.setup();
    render(<Nested />);
    await waitFor(() => expect(focused()).toBe('First'));
    await user.click(screen.getByRole('button', { name: 'Ask' }));
    await waitFor(() => expect(focused()).toBe('Keep'));
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Inner' })).toBeNull();
    // The outer trap's own deferred focus is a zero timer queued by that Escape, so it has run after this one.
    await new Promise((done) => setTimeout(done, 0));
    expect(focused()).toBe('Ask');
  });
});
