import { describe, expect, it } from 'vitest';

import { exportEncryptedPackage, importEncryptedPackage } from '../../export/encryptedPackage';
import { makeBundle, PASSWORD } from '../../export/testing/packageFixtures';
import { HELP_CONTENT } from './helpContent';

const ids = new Set(HELP_CONTENT.sections.map((s) => s.id));

describe('the embedded guide', () => {
  it.each(HELP_CONTENT.sections.map((s) => [s.id, s.content] as const))(
    'section %s opens with its title and links only to sections that exist',
    (id, content) => {
      const section = HELP_CONTENT.sections.find((s) => s.id === id);
      expect(content.startsWith(`# ${section?.title}\n`)).toBe(true);
      const targets = [...content.matchAll(/\]\(([^)]*)\)/g)].map((match) => match[1]);
      for (const target of targets) {
        expect(target).toMatch(/^#/);
        expect(ids.has(target!.slice(1))).toBe(true);
      }
    },
  );
});

// Regression: the guide named a wrong-password message the program never shows.
it('the troubleshooting section quotes the message a wrong package password gets', async () => {
  const archive = await exportEncryptedPackage(makeBundle('Guide', 1), PASSWORD);
  const { error } = await importEncryptedPackage(archive, `${PASSWORD}x`);
  const troubleshooting = HELP_CONTENT.sections.find((s) => s.id === 'troubleshooting')?.content ?? '';
  expect(troubleshooting).toContain(`**"${error}"**: the password is wrong.`);
});
