// Refuses an import that leads back, through any number of files, to the
// file that makes it. Type-only and dynamic imports count too: files that
// import each other, even for a type, can no longer be read, moved or tested
// one without the other. Only relative imports are followed, so packages
// take no part. The files imported are read from disk once per lint run and
// scanned with TypeScript's pre-processor (syntax only, no type check).

import fs from 'node:fs';
import path from 'node:path';
import ts from 'typescript';

const EXTENSIONS = ['.ts', '.tsx', '.mts', '.js', '.mjs'];

function isFile(candidate) {
  return fs.statSync(candidate, { throwIfNoEntry: false })?.isFile() ?? false;
}

/** The file a relative specifier names (its extension and a folder's index may be left out), or null. */
function resolveImport(from, specifier) {
  if (!specifier.startsWith('.')) return null;
  const base = path.resolve(path.dirname(from), specifier.replace(/[?#].*$/, ''));
  const candidates = [
    base,
    ...EXTENSIONS.map((extension) => base + extension),
    ...EXTENSIONS.map((extension) => path.join(base, `index${extension}`)),
  ];
  return candidates.find(isFile) ?? null;
}

const importsOnDisk = new Map();

/** The files that a file on disk imports. */
function importsOf(file) {
  let imported = importsOnDisk.get(file);
  if (!imported) {
    const { importedFiles } = ts.preProcessFile(fs.readFileSync(file, 'utf8'), true, true);
    imported = [...new Set(importedFiles.map(({ fileName }) => resolveImport(file, fileName)).filter(Boolean))];
    importsOnDisk.set(file, imported);
  }
  return imported;
}

/**
 * The way from `start` back to `home` as a list of files, or null. Files
 * in `deadEnds` are known not to lead home; every file searched without
 * finding it is added to them.
 */
function wayHome(start, home, deadEnds) {
  const cameFrom = new Map([[start, null]]);
  const queue = [start];
  for (let at = 0; at < queue.length; at++) {
    const file = queue[at];
    if (file === home) {
      const way = [];
      for (let step = file; step !== null; step = cameFrom.get(step)) way.unshift(step);
      return way;
    }
    for (const next of importsOf(file)) {
      if (cameFrom.has(next) || deadEnds.has(next)) continue;
      cameFrom.set(next, file);
      queue.push(next);
    }
  }
  for (const file of cameFrom.keys()) deadEnds.add(file);
  return null;
}

/** @type {import('eslint').Rule.RuleModule} */
export const importCycles = {
  meta: {
    type: 'problem',
    docs: { description: 'Refuses imports that lead back to the importing file' },
    // root: the folder that the files of a reported way are named from.
    schema: [
      { type: 'object', properties: { root: { type: 'string' } }, required: ['root'], additionalProperties: false },
    ],
    messages: { cycle: 'Import cycle: {{way}}' },
  },
  create(context) {
    const root = path.resolve(context.options[0].root);
    const home = path.resolve(context.filename);
    const deadEnds = new Set();
    const shown = (file) => path.relative(root, file);

    function check(node) {
      const source = node?.type === 'Literal' && typeof node.value === 'string' ? node.value : null;
      if (source === null) return;
      const target = resolveImport(home, source);
      if (target === null || target === home) return;
      const way = wayHome(target, home, deadEnds);
      if (way) context.report({ node, messageId: 'cycle', data: { way: [home, ...way].map(shown).join(' → ') } });
    }

    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
      // typeof import('./file'): a type that names a file.
      TSImportType: (node) => check(node.source ?? node.argument?.literal),
    };
  },
};
