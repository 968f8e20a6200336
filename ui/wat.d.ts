// WebAssembly text modules, assembled by tools/watModules.mjs.
declare module '*.wat' {
  /** The module's binary as Base64. */
  const base64: string;
  export default base64;
}
