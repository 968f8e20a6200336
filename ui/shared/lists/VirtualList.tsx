// A list that can hold thousands of records draws only the rows in view of
// its scrolling frame (the nearest ancestor that scrolls), and a few around
// them; each row keeps its own height, measured once it is drawn. Several
// lists may share one frame, each knowing where it starts in it.
//
// The keyboard still reaches every row. The first and the last row are always
// drawn, so Tab into the list from above or below lands on its end; the row
// that last had the focus and its two neighbours stay drawn too, so Tab and
// Shift+Tab from a row reach the next one, which the browser scrolls into
// view, and the control that opened a dialog is still there when it closes.

import { defaultRangeExtractor, measureElement, useVirtualizer, type Range } from '@tanstack/react-virtual';
import { useCallback, useEffect, useMemo, useRef, useState, type FocusEvent, type ReactNode } from 'react';
import { flushSync } from 'react-dom';

import './virtualList.css';

export interface VirtualListProps<T> {
  items: readonly T[];
  /** A key of its own for each item, the same across redraws. */
  itemKey: (item: T) => string;
  /** The height in pixels that a row is taken to have until it is drawn. */
  estimatedHeight: number;
  renderItem: (item: T) => ReactNode;
  className?: string;
}

/** Rows drawn beyond each edge of the frame, so that a quick scroll shows no gap. */
const OVERSCAN = 4;

/**
 * The height last measured of a row, by the height rows of its kind are estimated at. A list takes it for the
 * rows it has not drawn: when its drawn rows then measure as estimated, nothing moves once they are measured,
 * neither its other rows nor the lists below it, so the page is not drawn again twice (as when record cards of
 * 104 px were taken for 100).
 */
const measuredHeights = new Map<number, number>();

/** The nearest ancestor that scrolls its content, or null when the page has none. */
function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return null;
}

/** Where the element starts in the frame's scrolled content. */
function offsetIn(frame: HTMLElement, element: HTMLElement): number {
  return element.getBoundingClientRect().top - frame.getBoundingClientRect().top - frame.clientTop + frame.scrollTop;
}

export function VirtualList<T>({ items, itemKey, estimatedHeight, renderItem, className }: VirtualListProps<T>) {
  const [list, setList] = useState<HTMLDivElement | null>(null);
  // undefined until the list is in the page; null when no ancestor scrolls.
  const [frame, setFrame] = useState<HTMLElement | null | undefined>(undefined);
  const [offset, setOffset] = useState(0);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  // Fixed for the list's life: an estimate that changed under it would move its rows and the lists below it again.
  const [rowHeight] = useState(() => measuredHeights.get(estimatedHeight) ?? estimatedHeight);

  const attach = useCallback((node: HTMLDivElement | null) => {
    setList(node);
    if (!node) return;
    const found = scrollingAncestor(node);
    setFrame(found);
    if (found) setOffset(offsetIn(found, node));
  }, []);

  // Whatever above the list grows or shrinks (a list before it in the same
  // frame, a warning line) moves it: every box between it and the frame is
  // watched, and the list's place read again. The rows move at once, before
  // the page is painted: a second painting of the whole frame costs more
  // than the rows.
  useEffect(() => {
    if (!frame || !list || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => flushSync(() => setOffset(offsetIn(frame, list))));
    for (let node = list.parentElement; node && node !== frame; node = node.parentElement) observer.observe(node);
    return () => observer.disconnect();
  }, [frame, list]);

  const indexOfKey = useMemo(() => new Map(items.map((item, index) => [itemKey(item), index])), [items, itemKey]);
  const focused = focusedKey === null ? -1 : (indexOfKey.get(focusedKey) ?? -1);

  // Whether any of the list is in view; a list wholly above or below draws only the rows kept for the keyboard.
  const inView = useRef<() => boolean>(() => true);
  const rangeExtractor = useCallback(
    (range: Range) => {
      const rows = new Set(inView.current() ? defaultRangeExtractor(range) : []);
      for (const index of [0, range.count - 1, focused - 1, focused, focused + 1]) {
        if (index >= 0 && index < range.count) rows.add(index);
      }
      return [...rows].sort((a, b) => a - b);
    },
    [focused],
  );

  // The virtualizer lays out every row again whenever the key function is a new one: it keeps its identity
  // while the items do, so a redraw of the page does not go over all of them.
  const keyAt = useCallback((index: number) => itemKey(items[index]!), [items, itemKey]);
  const virtualizer = useVirtualizer<HTMLElement, HTMLDivElement>({
    count: items.length,
    enabled: !!frame,
    getScrollElement: () => frame ?? null,
    // The virtualizer scrolls its frame to this offset once it has found it: the frame's own, so that a list
    // that joins a page scrolled down (a category opened further down) leaves the page where it is.
    initialOffset: () => frame?.scrollTop ?? 0,
    estimateSize: () => rowHeight,
    measureElement: (element, entry, instance) => {
      const size = measureElement(element, entry, instance);
      measuredHeights.set(estimatedHeight, size);
      return size;
    },
    getItemKey: keyAt,
    overscan: OVERSCAN,
    scrollMargin: offset,
    rangeExtractor,
  });
  inView.current = () => {
    const top = virtualizer.scrollOffset ?? 0;
    const height = virtualizer.scrollRect?.height ?? 0;
    return offset < top + height && offset + virtualizer.getTotalSize() > top;
  };

  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const row = event.target.closest<HTMLElement>('[data-index]');
    const index = Number(row?.dataset.index);
    if (row?.parentElement === list && Number.isInteger(index) && index < items.length)
      setFocusedKey(itemKey(items[index]!));
  };

  const classes = className ? `virtual-list ${className}` : 'virtual-list';
  // Until the list has found its frame it holds the height its rows are estimated at, so that a list after it
  // in the same frame finds its own place from its first drawing on, instead of taking itself for in view
  // and drawing rows that go again once the lists above it have drawn theirs.
  const height = frame === undefined ? items.length * rowHeight : virtualizer.getTotalSize();

  // Outside any scrolling frame there is no view to fit, so every row is drawn.
  if (frame === null) {
    return (
      <div ref={attach} className={classes} onFocus={onFocus}>
        {items.map((item, index) => (
          <div key={itemKey(item)} data-index={index}>
            {renderItem(item)}
          </div>
        ))}
      </div>
    );
  }

  return (
    <div ref={attach} className={classes} style={{ height }} onFocus={onFocus}>
      {frame &&
        virtualizer.getVirtualItems().map((row) => (
          <div
            key={row.key}
            ref={virtualizer.measureElement}
            data-index={row.index}
            className="virtual-list-row"
            style={{ transform: `translateY(${row.start - offset}px)` }}
          >
            {renderItem(items[row.index]!)}
          </div>
        ))}
    </div>
  );
}
