export { formatCurrency, getCurrencySymbol, getSupportedCurrencies, moneyPrefix } from './currency';
export { formatCurrencyInput } from './currencyInput';
export { formatDate, formatDateTime } from './date';
export { AMOUNT_REFUSALS, RATE_REFUSALS, readAmountText, readRateText, textAfterInsert } from './amountText';
export { countOf } from './countText';
export { formatWholeMoney } from './wholeMoney';
export { NOT_APPLICABLE } from './notApplicable';
export { formatRecordMoney, recordText, UNREADABLE, UNREADABLE_FIELD_HINT } from './unreadable';
