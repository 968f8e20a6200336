import { describe, expect, it } from 'vitest';

import { HELP_CONTENT } from './content/helpContent';
import { validateHelpContent } from './help-content-parser';
import type { HelpContent, HelpSection } from './helpModel';
import { searchHelpContent } from './searchHelpContent';

const section = (id: string, fields: Partial<HelpSection> = {}): HelpSection => ({
  id,
  title: id,
  order: 1,
  content: 'nothing to see',
  screenshots: [],
  keywords: [],
  subsections: [],
  ...fields,
});

const contentOf = (...sections: HelpSection[]): HelpContent => ({
  version: '1',
  minAppVersion: '1',
  maxAppVersion: null,
  lastUpdated: new Date(0),
  sections,
});

const ids = (sections: HelpSection[]) => sections.map((s) => s.id);

describe('searchHelpContent', () => {
  const embedded = validateHelpContent(HELP_CONTENT);

  it('gives every section, depth first, for a blank query', () => {
    const tree = contentOf(
      section('a', { subsections: [section('a1', { subsections: [section('a1x')] }), section('a2')] }),
      section('b'),
    );
    expect(ids(searchHelpContent(tree, '   '))).toEqual(['a', 'a1', 'a1x', 'a2', 'b']);
    expect(searchHelpContent(embedded, ' \t ').map((s) => s.order)).toEqual([
      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
    ]);
  });

  it('ranks title (100), each keyword (50) and text (10) above a parent found only through a subsection (5)', () => {
    const strong = section('strong', {
      title: 'Tax Basics',
      keywords: ['tax', 'taxes', 'other'],
      content: 'Your TAX return.',
    });
    const onlyText = section('only-text', { content: 'mentions tax once' });
    const parent = section('parent', { subsections: [strong] });
    const results = searchHelpContent(contentOf(onlyText, parent), 'Tax');
    // strong 100 + 50 + 50 + 10 = 210, onlyText 10, parent 5
    expect(ids(results)).toEqual(['strong', 'only-text', 'parent']);
  });

  it('keeps the walk order for equal totals', () => {
    const tree = contentOf(section('first', { content: 'rate' }), section('second', { content: 'Rate' }));
    expect(ids(searchHelpContent(tree, 'rate'))).toEqual(['first', 'second']);
  });

  it('finds "Bulk" in the title Bulk Edit Mode and in the two bulk-edit keywords', () => {
    const results = searchHelpContent(embedded, 'Bulk');
    expect(results[0]?.title).toBe('Bulk Edit Mode');
    expect(results[1]?.title).toBe('Managing Assets');
  });

  it.each(['(', 'a.b', '[x', '.*', '\\'])('takes %s literally', (query) => {
    const tree = contentOf(
      section('literal', { content: `see ${query} here` }),
      section('other', { content: 'ab axb' }),
    );
    expect(ids(searchHelpContent(tree, query))).toEqual(['literal']);
  });
});
