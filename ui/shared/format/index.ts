export {
  formatCurrency,
  getCurrencySymbol,
  getSupportedCurrencies,
  moneyPrefix,
  MONEY_PREFIXES,
  type FormatCurrencyOptions,
} from './currency';
export {
  formatCurrencyInput,
  parseCurrencyInput,
  sanitizeCurrencyInput,
  type CurrencyInputOptions,
  type CurrencyInputResult,
} from './currencyInput';
export { formatDate, formatDateTime, type DateFormat } from './date';
export {
  AMOUNT_REFUSALS,
  RATE_REFUSALS,
  readAmountText,
  readRateText,
  textAfterInsert,
  type AmountReading,
  type AmountTextOptions,
  type RateReading,
} from './amountText';
export { countOf } from './countText';
export { formatWholeMoney } from './wholeMoney';
export { NOT_APPLICABLE } from './notApplicable';
export { formatRecordMoney, isUnreadableField, recordText, UNREADABLE, UNREADABLE_FIELD_HINT } from './unreadable';
