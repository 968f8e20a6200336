// The cycle rule over small trees of files on disk: each import that leads
// back to its file is reported with the way round, however it imports
// (value, type only, re-export, dynamic, through a folder's index), and
// imports that end elsewhere pass.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { RuleTester } from 'eslint';
import tseslint from 'typescript-eslint';
import { afterAll, describe, it } from 'vitest';

import { importCycles } from './importCycles.js';

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

const root = mkdtempSync(join(tmpdir(), 'import-cycles-'));
afterAll(() => rmSync(root, { recursive: true, force: true }));

// Each case has a folder of its own: the rule reads the files it imports once per run.
let cases = 0;
function tree(files) {
  const folder = join(root, `case${++cases}`);
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
  return folder;
}

/** The linted file a.ts with `code`, beside the other files of the tree. */
function linting(code, others) {
  const folder = tree({ 'a.ts': code, ...others });
  return { filename: join(folder, 'a.ts'), code, options: [{ root: folder }] };
}

const cycle = (code, others, way) => ({ ...linting(code, others), errors: [{ message: `Import cycle: ${way}` }] });

const tester = new RuleTester({ languageOptions: { parser: tseslint.parser } });

tester.run('import-cycles', importCycles, {
  valid: [
    linting("import { b } from './b';", {
      'b.ts': "import { c } from './c';\nexport const b = c;",
      'c.ts': 'export const c = 1;',
    }),
    linting("import { useState } from 'react';", {}),
    linting("import { gone } from './missing';", {}),
    // A file that imports itself is another rule's concern.
    linting("import { a } from './a';", {}),
  ],
  invalid: [
    cycle("import { b } from './b';", { 'b.ts': "import { a } from './a';" }, 'a.ts → b.ts → a.ts'),
    cycle(
      "import { b } from './b';",
      { 'b.ts': "import { c } from './c';", 'c.ts': "export { a } from './a';" },
      'a.ts → b.ts → c.ts → a.ts',
    ),
    cycle("import type { B } from './b';", { 'b.ts': "import type { A } from './a';" }, 'a.ts → b.ts → a.ts'),
    cycle("import { type B } from './b';", { 'b.tsx': "export * from './a';" }, 'a.ts → b.tsx → a.ts'),
    cycle("const load = () => import('./b');", { 'b.ts': "import { a } from './a';" }, 'a.ts → b.ts → a.ts'),
    cycle("type B = typeof import('./b');", { 'b.ts': "import { a } from './a';" }, 'a.ts → b.ts → a.ts'),
    cycle(
      "export * from './lock';",
      { 'lock/index.ts': "export * from './pin';", 'lock/pin.ts': "import { a } from '../a';" },
      'a.ts → lock/index.ts → lock/pin.ts → a.ts',
    ),
  ],
});
