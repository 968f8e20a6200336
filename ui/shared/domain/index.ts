export * from './currencies';
export * from './currencySchema';
export * from './asset';
export * from './records';
export * from './labels';
export * from './validation';
export * from './amountBounds';
export * from './textLimits';
