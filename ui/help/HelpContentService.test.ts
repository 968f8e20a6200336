import { describe, expect, it } from 'vitest';

import { HELP_CONTENT } from './content/helpContent';
import { createHelpContentService } from './HelpContentService';

const noHost = () => Promise.reject(new Error('no host in this test'));

describe('HelpContentService', () => {
  it('loads a validated private copy and keeps it until the cache is cleared', async () => {
    const service = createHelpContentService(HELP_CONTENT, noHost);
    const first = await service.load();
    expect(first.lastUpdated).toEqual(new Date('2026-01-22T00:00:00.000Z'));
    expect(first.sections).toHaveLength(13);
    expect(first.sections[0]).toMatchObject({ id: 'getting-started', screenshots: [], subsections: [] });

    first.sections[0]!.title = 'Changed by a reader';
    expect(HELP_CONTENT.sections[0]?.title).toBe('Getting Started');
    expect(await service.load()).toBe(first);

    service.clearCache();
    const again = await service.load();
    expect(again).not.toBe(first);
    expect(again.sections[0]?.title).toBe('Getting Started');
  });

  it('fails with the validation message and caches nothing', async () => {
    const source = { ...HELP_CONTENT, sections: [{ id: 'Bad_Id', title: 'Bad', order: 1, content: 'x' }] };
    const service = createHelpContentService(source, noHost);
    await expect(service.load()).rejects.toThrow(
      /^Failed to load help content: Help content validation failed: .*Must be lowercase with hyphens/,
    );
    expect(await service.getVersion()).toBeUndefined();
    expect(await service.isCompatible('1.14.0')).toBe(false);

    source.sections = HELP_CONTENT.sections.map((s) => ({ ...s, keywords: [...(s.keywords ?? [])] }));
    expect(await service.getVersion()).toBe('1.0.0');
  });

  it.each([
    ['a given version that is high enough', '1.14.0', noHost, true],
    ['a given version that is too low', '1.8.9', noHost, false],
    ['the running version from the host', undefined, () => Promise.resolve('1.14.0'), true],
    ['an old running version', undefined, () => Promise.resolve('1.0.0'), false],
    ['a host that cannot answer', undefined, noHost, false],
  ])('isCompatible with %s', async (_case, version, appVersion, expected) => {
    expect(await createHelpContentService(HELP_CONTENT, appVersion).isCompatible(version)).toBe(expected);
  });
});
