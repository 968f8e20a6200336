export * from './conversion';
export * from './totals';
export * from './cashFlow';
export * from './gains';
export * from './summary';
export type { CategoryMap } from './numbers';
