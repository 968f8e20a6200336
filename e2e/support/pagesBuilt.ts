// Global set-up of the end-to-end run: builds the test page and the tests'
// own pages once, side by side, for every file; removes them at the end.

import { rmSync } from 'node:fs';

import type { TestProject } from 'vitest/node';

import { buildSupportPage, buildTestPage, SUPPORT_PAGES, type BuiltPages } from './pageBuilds';

export async function setup(project: TestProject): Promise<() => void> {
  const [testPage, exportPage, pdfReportPage] = await Promise.all([
    buildTestPage(),
    ...SUPPORT_PAGES.map(buildSupportPage),
  ]);
  const pages: BuiltPages = { testPage, support: { exportPage: exportPage!, pdfReportPage: pdfReportPage! } };
  project.provide('builtPages', pages);
  return () => {
    for (const dir of [pages.testPage, ...Object.values(pages.support)]) rmSync(dir, { recursive: true, force: true });
  };
}
