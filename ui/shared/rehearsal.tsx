// Views made once where nobody sees them, ahead of their first display. A
// view's first display also runs its code, and the browser's styling and text
// measuring of its parts, for the first time, which made the first click on
// a record page after the unlock, and the first asset dialog, wait 30-60 ms
// longer than the next ones. Each view is made in a root outside the
// document, inside a hidden Activity (its effects never run, so it neither
// subscribes, nor focuses, nor listens), at React's lowest priority once the
// page is idle, one view at a time; once made, it is laid out unseen in the
// page within one task and dropped. The user's first click or key meanwhile
// drops it at once.

import { Activity, Component, Suspense, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

import { logger } from './logger';
import { whenIdle } from './whenIdle';

/** A view that fails while made ahead is left out: its own display shows the failure. */
class LeftOutOnFailure extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override render() {
    return this.state.failed ? null : this.props.children;
  }
}

/** What the user does that drops a rehearsal under way. */
const USER_ACTIONS = ['pointerdown', 'keydown', 'click'] as const;

/**
 * Lays the made content out once in the main area, unseen, and takes it out
 * again in the same task, before any frame: the styles, fonts and text
 * measurements of its first display are then in the browser's caches.
 */
function layOutUnseen(container: HTMLElement): void {
  const stage = document.createElement('div');
  stage.style.cssText = 'position:fixed;inset:0;visibility:hidden;pointer-events:none;overflow:hidden;z-index:-1';
  for (const child of container.children) if (child instanceof HTMLElement) child.style.removeProperty('display');
  stage.append(container);
  (document.querySelector('main') ?? document.body).append(stage);
  void container.firstElementChild?.getBoundingClientRect();
  stage.remove();
}

/** Makes `view` hidden in a root of its own; settles once it is made, failed or dropped. */
function rehearse(view: ReactNode): Promise<void> {
  return new Promise((done) => {
    const container = document.createElement('div');
    let ended = false;
    const end = (made: boolean) => {
      if (ended) return;
      ended = true;
      observer.disconnect();
      for (const type of USER_ACTIONS) window.removeEventListener(type, drop, true);
      if (made) layOutUnseen(container);
      root.unmount();
      done();
    };
    const drop = () => end(false);
    const root = createRoot(container);
    // The hidden content reaches the container in the commit that ends its making.
    const observer = new MutationObserver(() => end(true));
    observer.observe(container, { childList: true });
    for (const type of USER_ACTIONS) window.addEventListener(type, drop, true);
    root.render(
      <Activity mode="hidden">
        <LeftOutOnFailure>
          <Suspense fallback={null}>{view}</Suspense>
        </LeftOutOnFailure>
        <span />
      </Activity>,
    );
  });
}

const waiting: (() => ReactNode)[] = [];
let running = false;

async function runInTurn(): Promise<void> {
  running = true;
  for (let make = waiting.shift(); make; make = waiting.shift()) {
    await new Promise<void>((resolve) => whenIdle(resolve));
    let view: ReactNode = null;
    try {
      view = make();
    } catch (failure) {
      logger.debug('[rehearsal] A view could not be asked for:', failure);
    }
    if (view !== null && view !== undefined) await rehearse(view);
  }
  running = false;
}

/**
 * Makes the view that `make` answers (asked for when its turn comes; null:
 * nothing to make then) once, hidden, while the page is idle, after those
 * asked for before it.
 */
export function rehearseWhenIdle(make: () => ReactNode): void {
  waiting.push(make);
  if (!running) void runInTurn();
}
