// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { VirtualList } from './VirtualList';

// jsdom lays nothing out: the scrolling frame is given a view 600 px high, and each row the estimated height.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.style.overflowY === 'auto' ? 600 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.dataset.index === undefined ? 0 : 100;
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

interface Row {
  id: string;
  name: string;
}

const ROWS: Row[] = Array.from({ length: 50 }, (_, index) => ({ id: `r${index}`, name: `Row ${index}` }));
const keyOf = (row: Row) => row.id;

describe('VirtualList', () => {
  // Guards against the list's own redraws (its frame found, a row focused, a scroll step) drawing
  // every row in view again although neither the row nor its drawing changed.
  it('draws each row once while the list redraws itself', () => {
    const drawings = new Map<string, number>();
    const drawRow = (row: Row) => {
      drawings.set(row.id, (drawings.get(row.id) ?? 0) + 1);
      return <button type="button">{row.name}</button>;
    };
    render(
      <div style={{ overflowY: 'auto', height: 600 }}>
        <VirtualList items={ROWS} itemKey={keyOf} estimatedHeight={100} renderItem={drawRow} />
      </div>,
    );
    act(() => screen.getByRole('button', { name: 'Row 49' }).focus());
    // The rows in view, four beyond its edge and the last one, then the focused row's neighbour; none twice.
    const drawn = [...ROWS.slice(0, 10), ...ROWS.slice(48)].map((row) => row.id);
    expect(Object.fromEntries(drawings)).toEqual(Object.fromEntries(drawn.map((id) => [id, 1])));
  });
});
