// The page's imports run one way. shared holds what every layer uses and
// imports no other layer; services (the host, the database, the update check)
// build on shared only; the feature modules (bulk-entry, export, help) on
// both; each page under views on those and no other page; app, which starts
// and frames the page, on anything. The files at the top of ui/ (the build
// settings) are open to all. A storage interface that shared code needs is
// declared in shared and implemented in services, never imported from there.

import path from 'node:path';

const FEATURES = ['bulk-entry', 'export', 'help'];

/** What each layer may import besides itself and the top of ui/. */
const MAY_IMPORT = {
  shared: [],
  services: ['shared'],
  ...Object.fromEntries(FEATURES.map((feature) => [feature, ['shared', 'services']])),
  views: ['shared', 'services', ...FEATURES],
};

/** The layer of a file inside ui/ ("views/<Page>" for a page), '' for the top of ui/, null outside ui/. */
function layerOf(uiRoot, file) {
  const relative = path.relative(uiRoot, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  const parts = relative.split(path.sep);
  if (parts.length === 1) return '';
  return parts[0] === 'views' ? `views/${parts[1]}` : parts[0];
}

function allowed(from, to) {
  if (from === 'app' || to === '' || to === from) return true;
  if (to === null) return false;
  const own = from.startsWith('views/') ? 'views' : from;
  const layer = to.startsWith('views/') ? 'views' : to;
  return (MAY_IMPORT[own] ?? []).includes(layer);
}

/** @type {import('eslint').Rule.RuleModule} */
export const layerImports = {
  meta: {
    type: 'problem',
    docs: { description: 'Keeps the imports between the layers of ui/ running one way' },
    schema: [{ type: 'object', properties: { uiRoot: { type: 'string' } }, required: ['uiRoot'], additionalProperties: false }],
    messages: {
      against: '{{from}} may not import {{to}} ({{source}}): {{why}}',
    },
  },
  create(context) {
    const uiRoot = path.resolve(context.options[0].uiRoot);
    const from = layerOf(uiRoot, context.filename);
    if (from === null || from === '') return {};

    function check(node) {
      const source = node?.type === 'Literal' && typeof node.value === 'string' ? node.value : null;
      if (source === null || !source.startsWith('.')) return;
      const to = layerOf(uiRoot, path.resolve(path.dirname(context.filename), source));
      if (allowed(from, to)) return;
      const why =
        to === null
          ? 'the page imports nothing from outside ui/'
          : from === 'shared' || from === 'services'
            ? 'declare what it needs in shared and have the other layer implement or pass it'
            : 'move what both use to shared';
      context.report({ node, messageId: 'against', data: { from, to: to ?? 'outside ui/', source, why } });
    }

    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
    };
  },
};
