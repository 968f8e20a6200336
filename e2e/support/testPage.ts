// The pages the end-to-end tests serve. The run builds the usual ones once
// before any file starts (pagesBuilt.ts); a file that starts the update stub
// builds a test page of its own, since the stub's port is baked into it.

import { inject } from 'vitest';

import { buildTestPage, CLOSED_ORIGIN, type BuiltPages, type SupportPage } from './pageBuilds';

declare module 'vitest' {
  export interface ProvidedContext {
    builtPages: BuiltPages;
  }
}

// The update service the page asks: the closed port until a test file starts
// the update stub, whose port the system picks (another run on the same
// machine may have a stub of its own).
let updateService = CLOSED_ORIGIN;
const built = new Map<string, Promise<string>>();

/** Points the test pages built from now on at the update service at `origin`. */
export function useUpdateService(origin: string): void {
  updateService = origin;
}

/** The test page asking the current update service: the run's own build while that is the closed port. */
export function testPageDir(): Promise<string> {
  if (updateService === CLOSED_ORIGIN) return Promise.resolve(inject('builtPages').testPage);
  let page = built.get(updateService);
  if (!page) built.set(updateService, (page = buildTestPage(updateService)));
  return page;
}

/** One of the end-to-end tests' own pages, as the run built it; the run removes it. */
export const supportPageDir = (name: SupportPage): string => inject('builtPages').support[name];
