// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { VirtualList } from './VirtualList';

// jsdom lays nothing out, so a small block layout stands in: a box stacks below its earlier siblings and is as
// high as its style says, or as its children together; a placed row is ROW_HEIGHT high and takes no room of its
// own (the list holds the height of all of its rows). The frame is the one box that scrolls.
const ROW_HEIGHT = 100;
const WIDTH = 800;

const isPlacedRow = (box: Element) => box.classList.contains('virtual-list-row');

function heightOf(box: Element): number {
  const { dataset, style } = box as HTMLElement;
  if (dataset.index !== undefined) return ROW_HEIGHT;
  if (style.height) return parseFloat(style.height);
  return [...box.children].reduce((sum, child) => sum + (isPlacedRow(child) ? 0 : heightOf(child)), 0);
}

function topOf(box: Element): number {
  const parent = box.parentElement;
  if (!parent) return 0;
  let top = topOf(parent) - parent.scrollTop;
  for (let earlier = box.previousElementSibling; earlier; earlier = earlier.previousElementSibling) {
    if (!isPlacedRow(earlier)) top += heightOf(earlier);
  }
  return top;
}

// Sizes are told to the observers when the test says so, as a browser does after a layout.
const observers = new Set<StandInResizeObserver>();

class StandInResizeObserver {
  private readonly targets = new Set<Element>();
  constructor(private readonly callback: ResizeObserverCallback) {
    observers.add(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
    observers.delete(this);
  }
  deliver() {
    const entries = [...this.targets].map((target) => {
      const size = { blockSize: heightOf(target), inlineSize: WIDTH };
      const contentRect = { top: 0, left: 0, width: WIDTH, height: heightOf(target) } as DOMRectReadOnly;
      return { target, contentRect, borderBoxSize: [size], contentBoxSize: [size] } as unknown as ResizeObserverEntry;
    });
    if (entries.length > 0) this.callback(entries, this);
  }
}

// The offsets the lists scrolled their frame to.
const scrollWrites: number[] = [];

const layOut = () => act(() => [...observers].forEach((observer) => observer.deliver()));

beforeEach(() => {
  Object.defineProperty(HTMLElement.prototype, 'scrollTo', {
    configurable: true,
    value(options: ScrollToOptions) {
      scrollWrites.push(options.top ?? 0);
    },
  });
  vi.stubGlobal('ResizeObserver', StandInResizeObserver);
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return heightOf(this);
  });
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return heightOf(this);
  });
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(WIDTH);
  vi.spyOn(HTMLElement.prototype, 'scrollTop', 'get').mockImplementation(function (this: HTMLElement) {
    return Number(this.dataset.scrolled ?? 0);
  });
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const top = topOf(this);
    const height = heightOf(this);
    return { top, bottom: top + height, left: 0, right: WIDTH, width: WIDTH, height, x: 0, y: top } as DOMRect;
  });
});

afterEach(() => {
  cleanup();
  observers.clear();
  scrollWrites.length = 0;
  delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

interface Row {
  id: string;
}

interface Part {
  /** A box of this height, as a heading or a total card. */
  box?: number;
  /** A list of this many rows, named `list`. */
  rows?: number;
  list?: string;
}

/**
 * The frame of `view` pixels, scrolled down by `scrolled`, with its parts in turn; answers the rows each list
 * has drawn since, by list.
 */
function renderFrame(parts: Part[], view: number, scrolled = 0) {
  const drawn = new Map<string, Set<number>>();
  const page = (height: number) => (
    <div className="frame" data-scrolled={scrolled} style={{ overflowY: 'auto', height }}>
      {parts.map(({ box, rows = 0, list = '' }, at) =>
        box !== undefined ? (
          <div key={at} style={{ height: box }} />
        ) : (
          <VirtualList
            key={at}
            items={Array.from({ length: rows }, (_, index): Row => ({ id: `${list}${index}` }))}
            itemKey={(row) => row.id}
            estimatedHeight={ROW_HEIGHT}
            renderItem={(row) => {
              const rowsOfList = drawn.get(list) ?? new Set<number>();
              rowsOfList.add(Number(row.id.slice(list.length)));
              drawn.set(list, rowsOfList);
              return <button type="button">{row.id}</button>;
            }}
          />
        ),
      )}
    </div>
  );
  const { rerender } = render(page(view));
  layOut();
  const rowsDrawn = (list: string) => [...(drawn.get(list) ?? [])].sort((a, b) => a - b);
  const resize = (height: number) => {
    drawn.clear();
    rerender(page(height));
    layOut();
  };
  return { rowsDrawn, resize };
}

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe('VirtualList placement in a shared frame', () => {
  // Each list draws the rows in view of the frame of 600 px and four beyond its edge, and always its first
  // and last row (for the keyboard); a list wholly out of view draws only those two, from its first drawing on.
  it.each([
    {
      name: 'below a long list that has not drawn its rows yet',
      parts: [
        { rows: 20, list: 'a' },
        { rows: 20, list: 'b' },
      ],
      drawn: { a: [...range(0, 9), 19], b: [0, 19] },
    },
    {
      name: 'below a short list, in view',
      parts: [
        { rows: 2, list: 'a' },
        { rows: 20, list: 'b' },
      ],
      drawn: { a: [0, 1], b: [...range(0, 7), 19] },
    },
    {
      name: 'below a heading, partly in view',
      parts: [{ box: 550 }, { rows: 20, list: 'b' }],
      drawn: { b: [...range(0, 4), 19] },
    },
    {
      name: 'below the view, after a tall heading',
      parts: [{ box: 700 }, { rows: 20, list: 'b' }],
      drawn: { b: [0, 19] },
    },
  ])('draws only its ends or the rows in view: $name', ({ parts, drawn }) => {
    const { rowsDrawn } = renderFrame(parts, 600);
    for (const [list, rows] of Object.entries(drawn)) expect(rowsDrawn(list)).toEqual(rows);
  });

  it('draws the rows in view of a frame scrolled down when it joins it, and leaves the frame where it is', () => {
    const { rowsDrawn } = renderFrame([{ box: 700 }, { rows: 20, list: 'b' }], 600, 1000);
    expect(rowsDrawn('b')).toEqual([...range(0, 12), 19]);
    expect(scrollWrites.every((top) => top === 1000)).toBe(true);
  });

  it('draws the rows that come into view when the frame grows', () => {
    const { rowsDrawn, resize } = renderFrame([{ box: 700 }, { rows: 20, list: 'b' }], 600);
    expect(rowsDrawn('b')).toEqual([0, 19]);
    resize(1000);
    expect(rowsDrawn('b')).toEqual([...range(0, 6), 19]);
  });
});

describe('VirtualList row heights', () => {
  it('takes its rows to be as high as rows of their kind measured before', () => {
    // Estimated at 80 px, the stand-in rows measure ROW_HEIGHT.
    const page = (list: string) => (
      <div className="frame" style={{ overflowY: 'auto', height: 600 }}>
        <VirtualList
          items={Array.from({ length: 20 }, (_, index): Row => ({ id: `${list}${index}` }))}
          itemKey={(row) => row.id}
          estimatedHeight={80}
          renderItem={(row) => <button type="button">{row.id}</button>}
        />
      </div>
    );
    const listHeight = () => document.querySelector<HTMLElement>('.virtual-list')!.style.height;
    const first = render(page('a'));
    layOut();
    first.unmount();

    render(page('b'));
    expect(listHeight()).toBe(`${20 * ROW_HEIGHT}px`);
    layOut();
    expect(listHeight()).toBe(`${20 * ROW_HEIGHT}px`);
  });
});
