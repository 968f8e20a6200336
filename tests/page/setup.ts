// Shared by every page test file. Tests run in parallel, several against
// their own test host, so a wait that is ample on an idle machine can run out
// on a busy one; findBy*/waitFor get fifteen seconds instead of one (only a
// failing wait takes that long).
import { configure } from '@testing-library/dom';

configure({ asyncUtilTimeout: 15_000 });

// Node.js 25 and later put a storage of their own on globalThis (localStorage
// undefined without --localstorage-file), and Vitest's jsdom environment keeps
// a global that already exists instead of the document's: give the page's
// code jsdom's storage, as under earlier versions.
const dom = (globalThis as { jsdom?: { window: Pick<Window, 'localStorage' | 'sessionStorage'> } }).jsdom;
if (dom) {
  for (const name of ['localStorage', 'sessionStorage'] as const) {
    Object.defineProperty(globalThis, name, { get: () => dom.window[name], configurable: true, enumerable: true });
  }
}

// jsdom lays nothing out, so every element reports no box and the focus trap
// of the dialogs would find nothing to focus. Give each attached element that
// is not hidden by `display: none` one box, as a browser would.
if (typeof window !== 'undefined' && window.navigator.userAgent.includes('jsdom')) {
  const shown = (element: Element): boolean => {
    for (let at: Element | null = element; at; at = at.parentElement) {
      if (window.getComputedStyle(at).display === 'none') return false;
    }
    return element.isConnected;
  };
  const box = { x: 0, y: 0, top: 0, left: 0, bottom: 1, right: 1, width: 1, height: 1 };
  Element.prototype.getClientRects = function getClientRects(this: Element) {
    const rects = shown(this) ? [{ ...box, toJSON: () => box }] : [];
    return Object.assign(rects, { item: (index: number) => rects[index] ?? null });
  };
}
