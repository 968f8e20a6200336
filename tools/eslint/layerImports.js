// The page's imports run one way. shared holds what every layer uses and
// imports no other layer; services (the host, the database, the update check)
// build on shared only; the feature modules (bulk-entry, export, help) on
// both; each page under views on those and no other page; app, which starts
// and frames the page, on anything. The files at the top of ui/ (the build
// settings) are open to all. A storage interface that shared code needs is
// declared in shared and implemented in services, never imported from there.
//
// Inside services the parts stand on each other too: the key-value store on
// the bridge, the cipher on the store, the database (with the re-encryption)
// on the cipher, the lock on top; the update check on the bridge alone. A new
// part of services must be given its place here before it imports another.

import path from 'node:path';

const FEATURES = ['bulk-entry', 'export', 'help'];

/** What each layer may import besides itself and the top of ui/. */
const MAY_IMPORT = {
  shared: [],
  services: ['shared'],
  ...Object.fromEntries(FEATURES.map((feature) => [feature, ['shared', 'services']])),
  views: ['shared', 'services', ...FEATURES],
};

/** What each part of services may import besides itself. */
const SERVICES_MAY_IMPORT = {
  bridge: [],
  keyValue: ['bridge'],
  crypto: ['keyValue', 'bridge'],
  database: ['crypto', 'keyValue', 'bridge'],
  lock: ['database', 'crypto', 'keyValue', 'bridge'],
  update: ['bridge'],
};

/**
 * The layer of a file inside ui/ ("views/<Page>" for a page, "services/<part>"
 * for a folder or file of services), '' for the top of ui/, null outside ui/.
 */
function layerOf(uiRoot, file) {
  const relative = path.relative(uiRoot, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  const parts = relative.split(path.sep);
  if (parts.length === 1) return '';
  if (parts[0] === 'views') return `views/${parts[1]}`;
  if (parts[0] === 'services') return `services/${parts[1].replace(/\..*$/, '')}`;
  return parts[0];
}

const outerOf = (layer) => layer.split('/')[0];
const innerOf = (layer) => layer.split('/')[1];

function allowed(from, to) {
  if (from === 'app' || to === '' || to === from) return true;
  if (to === null) return false;
  if (outerOf(from) === 'services' && outerOf(to) === 'services') {
    return (SERVICES_MAY_IMPORT[innerOf(from)] ?? []).includes(innerOf(to));
  }
  return (MAY_IMPORT[outerOf(from)] ?? []).includes(outerOf(to));
}

function reason(from, to) {
  if (to === null) return 'the page imports nothing from outside ui/';
  if (outerOf(from) === 'services' && outerOf(to) === 'services') {
    return Object.hasOwn(SERVICES_MAY_IMPORT, innerOf(from))
      ? 'services import one way: bridge, key-value store, cipher, database, lock'
      : 'give this part of services its place in the layer rule';
  }
  return outerOf(from) === 'shared' || outerOf(from) === 'services'
    ? 'declare what it needs in shared and have the other layer implement or pass it'
    : 'move what both use to shared';
}

/** @type {import('eslint').Rule.RuleModule} */
export const layerImports = {
  meta: {
    type: 'problem',
    docs: { description: 'Keeps the imports between the layers of ui/ running one way' },
    schema: [
      { type: 'object', properties: { uiRoot: { type: 'string' } }, required: ['uiRoot'], additionalProperties: false },
    ],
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
      context.report({
        node,
        messageId: 'against',
        data: { from, to: to ?? 'outside ui/', source, why: reason(from, to) },
      });
    }

    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
    };
  },
};
