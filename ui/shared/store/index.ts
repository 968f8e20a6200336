export * from './portfolioStore';
export * from './hooks';
export * from './taxSettingsStore';
export * from './startPortfolio';
