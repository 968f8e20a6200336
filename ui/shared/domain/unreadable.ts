import { z } from 'zod';

/**
 * The stored texts of a record's encrypted columns that did not decrypt
 * (damaged, or written under other key material), by column name. Such an
 * amount reads as NaN and such a text as its stored form; a save writes
 * each one back as it was stored unless a new value took its place, so no
 * value that could not be read is ever written over with a guess.
 */
export const UnreadableValuesSchema = z.record(z.string(), z.string());
export type UnreadableValues = z.infer<typeof UnreadableValuesSchema>;

/** The names of the record's fields that could not be read, for messages. */
const UNREADABLE_FIELD_LABELS: Readonly<Record<string, string>> = {
  name: 'name',
  description: 'description',
  notes: 'notes',
  ownership_percentage: 'ownership percentage',
  cost: 'cost',
  associated_debt: 'associated debt',
  annual_income: 'annual income',
  annual_expense: 'annual expense',
  market_value: 'market value',
  equity_market_value: 'equity market value',
  original_balance: 'original balance',
  current_balance: 'current balance',
  interest_rate: 'interest rate',
  monthly_payment: 'monthly payment',
  amount: 'amount',
};

/** The fields of the record that could not be read, named for a message; empty when every value was read. */
export function unreadableFieldNames(record: { unreadable?: UnreadableValues }): string[] {
  return Object.keys(record.unreadable ?? {}).map((column) => UNREADABLE_FIELD_LABELS[column] ?? column);
}
