export * from './exchangeRateFetch';
export * from './formatLastUpdated';
export * from './useExchangeRates';
