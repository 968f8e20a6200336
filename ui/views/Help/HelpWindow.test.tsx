// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createHelpContentService, type HelpContentServiceApi } from '../../help/HelpContentService';
import { HELP_CONTENT } from '../../help/content/helpContent';
import type { StoredHelpContent } from '../../help/helpModel';
import { Help } from './Help';
import { HelpWindow } from './HelpWindow';

const TITLES = HELP_CONTENT.sections.map((s) => s.title);
let scrollTo: ReturnType<typeof vi.fn>;

beforeEach(() => {
  // jsdom does not lay out, so element scrolling is only recorded here.
  scrollTo = vi.fn();
  Element.prototype.scrollTo = scrollTo as unknown as typeof Element.prototype.scrollTo;
});
afterEach(cleanup);

const navTitles = () =>
  within(screen.getByRole('navigation', { name: 'User guide sections' }))
    .queryAllByRole('button')
    .map((b) => b.textContent);
const searchField = () => screen.getByRole('textbox', { name: 'Search help content' });
const heading = () => screen.getAllByRole('heading', { level: 1 })[0]?.textContent;

function serviceOf(stored: StoredHelpContent): HelpContentServiceApi {
  return createHelpContentService(stored, () => Promise.resolve('1.14.0'));
}

describe('Help page', () => {
  it('opens on Getting Started with all thirteen sections listed in order, read with its code', () => {
    render(<Help />);
    expect(screen.getByRole('heading', { name: 'User Guide' })).toBeTruthy();
    expect(navTitles()).toEqual(TITLES);
    expect(screen.getByRole('button', { name: 'Getting Started' }).className).toContain('active');
    expect(heading()).toBe('Getting Started');
    expect(searchField().getAttribute('placeholder')).toBe('Search help...');
  });

  it('filters by the search, in order of the sections, and keeps the selection when nothing matches', async () => {
    const user = userEvent.setup();
    render(<Help />);
    await screen.findByRole('heading', { name: 'User Guide' });

    await user.type(searchField(), '   ');
    expect(navTitles()).toEqual(TITLES);

    await user.clear(searchField());
    await user.type(searchField(), 'currency');
    const listed = navTitles();
    expect(listed).toEqual(expect.arrayContaining(['Managing Assets', 'Multi-Currency Support']));
    expect(listed).not.toContain('Bulk Edit Mode');
    expect(listed).toEqual(TITLES.filter((t) => listed.includes(t)));

    await user.type(searchField(), 'zzz');
    expect(screen.getByText('No sections match your search.')).toBeTruthy();
    expect(heading()).toBe('Getting Started');
  });

  it('clears the search with Escape or the clear button; Escape on an empty field changes nothing', async () => {
    const user = userEvent.setup();
    render(<Help />);
    await screen.findByRole('heading', { name: 'User Guide' });
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();

    await user.type(searchField(), 'pin{Escape}');
    expect((searchField() as HTMLInputElement).value).toBe('');
    expect(navTitles()).toEqual(TITLES);

    await user.type(searchField(), '{Escape}');
    expect(navTitles()).toEqual(TITLES);

    await user.type(searchField(), 'export');
    await user.click(screen.getByRole('button', { name: 'Clear search' }));
    expect((searchField() as HTMLInputElement).value).toBe('');
    expect(navTitles()).toEqual(TITLES);
  });

  it('selects from the sidebar without scrolling, and follows a cross-reference with a scroll to the top', async () => {
    const user = userEvent.setup();
    render(<Help />);
    await screen.findByRole('heading', { name: 'User Guide' });

    await user.click(screen.getByRole('button', { name: 'Troubleshooting' }));
    expect(heading()).toBe('Troubleshooting');
    expect(scrollTo).not.toHaveBeenCalled();

    await user.click(screen.getByRole('link', { name: 'Security & Privacy' }));
    expect(heading()).toBe('Security & Privacy');
    expect(screen.getByRole('button', { name: 'Security & Privacy' }).className).toContain('active');
    expect(scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
  });

  it('finds nested sections by cross-reference and ignores an unknown one', async () => {
    const user = userEvent.setup();
    const stored: StoredHelpContent = {
      ...HELP_CONTENT,
      sections: [
        {
          id: 'intro',
          title: 'Intro',
          order: 2,
          content: '# Intro\n\n[deep](#deep) and [nowhere](#no-such-section)',
          subsections: [{ id: 'deep', title: 'Deep', order: 1, content: '# Deep' }],
        },
      ],
    };
    render(<HelpWindow service={serviceOf(stored)} />);
    await screen.findByRole('heading', { name: 'User Guide' });

    await user.click(screen.getByRole('link', { name: 'nowhere' }));
    expect(heading()).toBe('Intro');
    expect(scrollTo).not.toHaveBeenCalled();

    await user.click(screen.getByRole('link', { name: 'deep' }));
    expect(heading()).toBe('Deep');
    expect(navTitles()).toEqual(['Intro']);
  });

  it('lists a top-level section when only its subsection matches, and opens on the lowest order', async () => {
    const user = userEvent.setup();
    const stored: StoredHelpContent = {
      ...HELP_CONTENT,
      sections: [
        { id: 'later', title: 'Later', order: 5, content: '# Later' },
        {
          id: 'parent',
          title: 'Parent',
          order: 3,
          content: '# Parent',
          subsections: [{ id: 'child', title: 'Child', order: 1, content: '# Child about widgets' }],
        },
      ],
    };
    render(<HelpWindow service={serviceOf(stored)} />);
    expect(screen.getByText('Loading help content...')).toBeTruthy();
    await screen.findByRole('heading', { name: 'User Guide' });
    expect(navTitles()).toEqual(['Parent', 'Later']);
    expect(heading()).toBe('Parent');

    await user.type(searchField(), 'widgets');
    expect(navTitles()).toEqual(['Parent']);
  });

  it('shows why the guide could not be loaded', async () => {
    const broken = { ...HELP_CONTENT, sections: [] };
    render(<HelpWindow service={serviceOf(broken)} />);
    expect(await screen.findByRole('heading', { name: 'Error Loading Help' })).toBeTruthy();
    expect(screen.getByText(/^Failed to load help content: Help content validation failed: /)).toBeTruthy();
  });
});
