// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useLayoutEffect, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';

import { useResetOnOpen } from './useResetOnOpen';

afterEach(cleanup);

/** A dialog that stays mounted while closed; every text it draws while open is noted. */
function Draft({ isOpen, start, drawn }: { isOpen: boolean; start: string; drawn: string[] }) {
  const [text, setText] = useState(start);
  useResetOnOpen(isOpen, [start], () => setText(start));
  useLayoutEffect(() => {
    if (isOpen) drawn.push(text);
  });
  if (!isOpen) return null;
  return <input aria-label="Draft" value={text} onChange={(event) => setText(event.target.value)} />;
}

describe('useResetOnOpen', () => {
  it('draws every opening already reset, also when what it opens with changes while open', () => {
    const drawn: string[] = [];
    const { rerender } = render(<Draft isOpen start="first" drawn={drawn} />);
    fireEvent.change(screen.getByLabelText('Draft'), { target: { value: 'typed' } });
    rerender(<Draft isOpen={false} start="first" drawn={drawn} />);
    drawn.length = 0;

    rerender(<Draft isOpen start="first" drawn={drawn} />);
    expect(drawn).toEqual(['first']);
    fireEvent.change(screen.getByLabelText('Draft'), { target: { value: 'typed again' } });
    rerender(<Draft isOpen start="second" drawn={drawn} />);
    expect(drawn).toEqual(['first', 'typed again', 'second']);
    expect(screen.getByLabelText<HTMLInputElement>('Draft').value).toBe('second');
  });
});
