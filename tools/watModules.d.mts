import type { Plugin } from 'vite';

export function watModules(): Plugin;
