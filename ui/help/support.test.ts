import { describe, expect, it } from 'vitest';

import { getSupportContent, SUPPORT_CONTENT } from './support';

describe('getSupportContent', () => {
  it('gives the one support content, not a copy', () => {
    expect(getSupportContent()).toBe(SUPPORT_CONTENT);
  });

  it('gives the four sections in order, five paragraphs each, with the two export bullets', () => {
    const { sections } = getSupportContent();
    expect(sections.map((s) => [s.title, s.content.length])).toEqual([
      ['How to Use the App', 5],
      ['Export & Backup', 5],
      ['Multi-Currency Support', 5],
      ['Privacy & Security', 5],
    ]);
    expect(sections[1]?.content.filter((p) => p.startsWith('• '))).toEqual([
      expect.stringMatching(/^• Quantitative Package \(PDF\)/),
      expect.stringMatching(/^• Encrypted Package \(\.rwpx\)/),
    ]);
  });

  it('names two e-mail addresses to contact', () => {
    const { itSupport, membership } = getSupportContent().contactEmails;
    for (const address of [itSupport, membership]) expect(address).toMatch(/^[^\s@]+@[^\s@]+\.[a-z]{2,}$/);
    expect(itSupport).not.toBe(membership);
  });
});
