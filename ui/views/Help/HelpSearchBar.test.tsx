// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { HelpSearchBar } from './HelpSearchBar';

afterEach(cleanup);

const field = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Search help content' });

describe('HelpSearchBar', () => {
  it('reports every keystroke, with completion and spell checking off and the default placeholder', () => {
    const onChange = vi.fn();
    render(<HelpSearchBar value="" onChange={onChange} onClear={vi.fn()} />);
    expect(field().placeholder).toBe('Search help content...');
    expect(field().getAttribute('autocomplete')).toBe('off');
    expect(field().getAttribute('spellcheck')).toBe('false');
    fireEvent.change(field(), { target: { value: 'p' } });
    expect(onChange).toHaveBeenCalledWith('p');
  });

  it.each([
    ['a value', 'pin', false, true],
    ['no value', '', false, false],
    ['a disabled bar', 'pin', true, false],
  ])('with %s the clear button shows: %s', (_case, value, disabled, clearShown) => {
    const onClear = vi.fn();
    const { container } = render(
      <HelpSearchBar value={value} onChange={vi.fn()} onClear={onClear} disabled={disabled} className="extra" />,
    );
    expect(screen.queryByRole('button', { name: 'Clear search' }) !== null).toBe(clearShown);
    expect(container.firstElementChild?.classList.contains('help-search-bar-disabled')).toBe(disabled);
    expect(container.firstElementChild?.classList.contains('extra')).toBe(true);
  });

  it('clears on Escape only while there is text, and suppresses the default action', () => {
    const onClear = vi.fn();
    const { rerender } = render(<HelpSearchBar value="" onChange={vi.fn()} onClear={onClear} />);
    expect(fireEvent.keyDown(field(), { key: 'Escape' })).toBe(true);
    expect(onClear).not.toHaveBeenCalled();

    rerender(<HelpSearchBar value="pin" onChange={vi.fn()} onClear={onClear} />);
    expect(fireEvent.keyDown(field(), { key: 'Escape' })).toBe(false);
    expect(onClear).toHaveBeenCalledTimes(1);
  });
});
