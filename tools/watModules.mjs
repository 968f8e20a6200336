// Vite plugin: a WebAssembly text module imported by the page
// (`import module from './x.wat'`) is assembled by wabt while building and
// comes in as the Base64 text of its binary. The page build, Vitest and the
// benchmark bundles all get the same few kilobytes this way, with no binary
// in the repository and no request of its own.

import { readFile } from 'node:fs/promises';
import initWabt from 'wabt';

/** @returns {import('vite').Plugin} */
export function watModules() {
  /** @type {Awaited<ReturnType<typeof initWabt>> | undefined} */
  let wabt;
  return {
    name: 'ridgeward-wat-modules',
    async load(id) {
      if (!id.endsWith('.wat')) return null;
      wabt ??= await initWabt();
      const module = wabt.parseWat(id, await readFile(id, 'utf8'), { bulk_memory: true });
      try {
        module.validate();
        const { buffer } = module.toBinary({});
        return `export default ${JSON.stringify(Buffer.from(buffer).toString('base64'))};`;
      } finally {
        module.destroy();
      }
    },
  };
}
