import { describe, expect, it } from 'vitest';

import { HELP_CONTENT } from './content/helpContent';
import { compareHelpVersions, isHelpContentCompatible, validateHelpContent } from './help-content-parser';

const section = (overrides: Record<string, unknown> = {}) => ({
  id: 'getting-started',
  title: 'Getting Started',
  order: 1,
  content: '# Getting Started',
  ...overrides,
});

const bundle = (overrides: Record<string, unknown> = {}) => ({
  version: '1.0.0',
  minAppVersion: '1.9.0',
  maxAppVersion: null,
  lastUpdated: '2026-01-22T00:00:00.000Z',
  sections: [section()],
  ...overrides,
});

describe('validateHelpContent', () => {
  it('fills absent lists and reads a text date as a date-time', () => {
    const content = validateHelpContent(bundle({ sections: [section({ subsections: [section({ id: 'nested' })] })] }));
    expect(content.lastUpdated).toEqual(new Date('2026-01-22T00:00:00.000Z'));
    const [top] = content.sections;
    expect(top).toMatchObject({ screenshots: [], keywords: [] });
    expect(top?.subsections[0]).toMatchObject({ id: 'nested', screenshots: [], keywords: [], subsections: [] });
  });

  const invalid: [string, unknown, string][] = [
    ['a text', '{"version":"1"}', 'Help content validation failed: expected object, received string'],
    ['null', null, 'Help content validation failed: expected object'],
    ['a number', 42, 'Help content validation failed: expected object'],
    ['an upper-case id', bundle({ sections: [section({ id: 'Getting' })] }), 'Must be lowercase with hyphens'],
    [
      'an id with an underscore',
      bundle({ sections: [section({ id: 'getting_started' })] }),
      'Must be lowercase with hyphens',
    ],
    [
      'a nested bad id',
      bundle({ sections: [section({ subsections: [section({ id: 'A b' })] })] }),
      'Must be lowercase with hyphens',
    ],
    ['a title of 101 characters', bundle({ sections: [section({ title: 'x'.repeat(101) })] }), 'title'],
    ['no sections', bundle({ sections: [] }), 'sections'],
    ['an order of 0', bundle({ sections: [section({ order: 0 })] }), 'order'],
    ['an unreadable date', bundle({ lastUpdated: 'not a date' }), 'lastUpdated'],
    ['an empty content version', bundle({ version: '' }), 'version'],
    ['a tutorial without steps', bundle({ tutorial: { version: '1', steps: [] } }), 'tutorial'],
  ];
  it.each(invalid)('refuses %s', (_case, raw, detail) => {
    expect(() => validateHelpContent(raw)).toThrow(/^Help content validation failed: /);
    expect(() => validateHelpContent(raw)).toThrow(detail);
  });

  it('accepts a title of exactly 100 characters and a tutorial with a step', () => {
    const step = {
      stepNumber: 1,
      title: 'Welcome',
      description: 'Start here',
      targetElementId: 'sidebar',
      overlayType: 'spotlight',
      actionRequired: 'read',
    };
    const content = validateHelpContent(
      bundle({ sections: [section({ title: 'x'.repeat(100) })], tutorial: { version: '1', steps: [step] } }),
    );
    expect(content.tutorial?.steps).toEqual([step]);
  });

  it('accepts the embedded guide: thirteen sections in order', () => {
    const content = validateHelpContent(HELP_CONTENT);
    expect(content.sections.map((s) => s.order)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]);
    for (const s of content.sections) expect(s.content).toMatch(/^# /);
  });
});

describe('compareHelpVersions', () => {
  it.each([
    ['1.14.0', '1.9.0', 1],
    ['1.9.0', '1.14.0', -1],
    ['1.9', '1.9.0', 0],
    ['2.0.0', '10.0.0', -1],
    ['1.9.1', '1.9.0', 1],
    ['2.0.0', '1.99.99', 1],
  ])('%s against %s is %i', (a, b, expected) => {
    expect(compareHelpVersions(a, b)).toBe(expected);
  });
});

describe('isHelpContentCompatible', () => {
  const embedded = validateHelpContent(HELP_CONTENT);
  const bounded = validateHelpContent(bundle({ maxAppVersion: '1.14.0' }));
  it.each([
    ['1.14.0', embedded, true],
    ['1.9.0', embedded, true],
    ['1.8.9', embedded, false],
    ['99.0.0', embedded, true],
    ['1.14.0', bounded, true],
    ['1.14.1', bounded, false],
  ])('application version %s: %s', (version, content, expected) => {
    expect(isHelpContentCompatible(content, version)).toBe(expected);
  });
});
