// Lint for the page, its tests, the end-to-end tests and the benchmarks
// (`npx eslint`, run by scripts/test.sh). TypeScript is linted with its types,
// for the rules that need them (promises left floating or passed where a
// plain function is expected, among others).

import js from '@eslint/js';
import { defineConfig, globalIgnores } from 'eslint/config';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

import { importCycles } from './tools/eslint/importCycles.js';
import { layerImports } from './tools/eslint/layerImports.js';

const TEST_FILES = ['**/*.test.{ts,tsx}', '**/testing/**', '**/__fixtures__/**'];

export default defineConfig(
  globalIgnores(['dist/', 'build/', 'node_modules/']),
  {
    files: ['**/*.{js,mjs,ts,mts,tsx}'],
    extends: [js.configs.recommended, tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      // A name that starts with _ is left unused on purpose (a field taken out of a rest, a parameter a signature needs), as for tsc.
      '@typescript-eslint/no-unused-vars': [
        'error',
        {
          argsIgnorePattern: '^_',
          varsIgnorePattern: '^_',
          caughtErrorsIgnorePattern: '^_',
          destructuredArrayIgnorePattern: '^_',
        },
      ],
      // Off: an async function without await is how a stub or a synchronous body meets a Promise-returning signature; the promise rules catch the real mistakes.
      '@typescript-eslint/require-await': 'off',
      // A caught failure is unknown; passing it on as it came is right.
      '@typescript-eslint/prefer-promise-reject-errors': ['error', { allowThrowingUnknown: true }],
      // Global augmentations (declare global { namespace Intl ... }) need the namespace form.
      '@typescript-eslint/no-namespace': ['error', { allowDeclarations: true }],
    },
  },
  {
    files: [...TEST_FILES, 'tests/page/**', 'e2e/**', 'bench/**'],
    rules: {
      // Off: tests keep a prototype's own method to call it with `this` from a spy (setItem, write, the value setter).
      '@typescript-eslint/unbound-method': 'off',
      // Off: Vitest's asymmetric matchers, mock call records and JSON read back from a page are typed any by their libraries.
      '@typescript-eslint/no-unsafe-assignment': 'off',
      '@typescript-eslint/no-unsafe-argument': 'off',
      '@typescript-eslint/no-unsafe-call': 'off',
      '@typescript-eslint/no-unsafe-member-access': 'off',
      '@typescript-eslint/no-unsafe-return': 'off',
    },
  },
  {
    // Off here: these texts go to a PDF page and a slide deck, whose formats cannot carry control characters, so the patterns name them on purpose.
    files: ['ui/export/pdf/reportText.ts', 'ui/export/slideDeck/deckCells.ts'],
    rules: { 'no-control-regex': 'off' },
  },
  {
    // Off here: the password preparation lists, one by one, the joiners and variation selectors it maps to nothing.
    files: ['ui/export/pdf/pdfPassword.ts'],
    rules: { 'no-misleading-character-class': 'off' },
  },
  {
    // Off here: the test checks how the page refuses eval and new Function and reports a rejection that is not an Error.
    files: ['e2e/page-startup.e2e.ts'],
    rules: { '@typescript-eslint/no-implied-eval': 'off', '@typescript-eslint/prefer-promise-reject-errors': 'off' },
  },
  {
    // Plain JavaScript is outside the TypeScript project.
    files: ['**/*.{js,mjs}'],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: globals.node },
  },
  {
    // The benchmark drivers hand functions to the page they drive (page.evaluate).
    files: ['bench/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['ui/public/**/*.js', 'bench/window-page/**/*.js', 'tests/window/**/*.js'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['ui/**/*.{ts,tsx}', 'tests/page/**/*.{ts,tsx}', 'bench/**/*.{ts,tsx}'],
    extends: [reactHooks.configs.flat.recommended],
    rules: {
      // The rules below prepare code for the React Compiler, which this page does not use; each flags a pattern the page relies on.
      // Off: the latest handler or state is kept in a ref written while drawing, for subscriptions and key handlers made once.
      'react-hooks/refs': 'off',
      // Off: a dialog starts each opening from fresh fields, reset in an effect on its open flag before the opened dialog is painted.
      'react-hooks/set-state-in-effect': 'off',
      // Off: the virtual list's own hook answers functions that the compiler cannot memoise; nothing here compiles it.
      'react-hooks/incompatible-library': 'off',
    },
  },
  {
    plugins: { ridgeward: { rules: { 'layer-imports': layerImports, 'import-cycles': importCycles } } },
  },
  {
    // No file leads back to itself through what it imports, type imports included.
    files: ['**/*.{js,mjs,ts,mts,tsx}'],
    rules: { 'ridgeward/import-cycles': ['error', { root: import.meta.dirname }] },
  },
  {
    files: ['ui/**/*.{ts,tsx}'],
    ignores: TEST_FILES,
    rules: { 'ridgeward/layer-imports': ['error', { uiRoot: `${import.meta.dirname}/ui` }] },
  },
  {
    // Only the bridge talks to the host: the command address and the globals
    // the host installs for it are its own.
    files: ['ui/**/*.{ts,tsx}'],
    ignores: ['ui/services/bridge.ts', ...TEST_FILES],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: 'Literal[value=/[\\x2F]ipc[\\x2F]/], TemplateElement[value.raw=/[\\x2F]ipc[\\x2F]/]',
          message: 'Host commands go through invoke() of ui/services/bridge.ts.',
        },
        {
          selector: 'Identifier[name="__RIDGEWARD__"]',
          message: 'The host globals belong to ui/services/bridge.ts (hostOsFacts, listen).',
        },
        {
          selector: 'Identifier[name="messageHandlers"]',
          message: "The window's command channel belongs to ui/services/bridge.ts.",
        },
      ],
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              regex: '(^|/)bridge(\\.ts)?$',
              importNames: ['configureBridge'],
              message: 'Only tests point the bridge at another host.',
            },
          ],
        },
      ],
    },
  },
);
