import { describe, expect, it } from 'vitest';

import { itemFormValues, validateItemForm, type ItemFormState } from './itemForm';

const valid: ItemFormState<'LOANS'> = {
  name: '  Car loan ',
  category: 'LOANS',
  amount: 0,
  currency: 'EUR',
  notes: '  ',
};

describe('the liability, income and expense form', () => {
  it.each<[string, Partial<ItemFormState<'LOANS'>>, ReturnType<typeof validateItemForm>]>([
    ['a zero amount is valid', {}, {}],
    ['a blank description', { name: '   ' }, { name: 'Description is required' }],
    ['"Select One" as the type', { category: '' }, { category: 'Category is required' }],
    ['an empty amount', { amount: null }, { amount: 'Valid amount is required' }],
    ['a negative amount', { amount: -1 }, { amount: 'Valid amount is required' }],
    // Regression: renaming a record whose amount did not decrypt stored 0 in its place.
    ['an amount that could not be read, left as read', { amount: NaN }, {}],
    ['an infinite amount', { amount: Infinity }, { amount: 'Valid amount is required' }],
    [
      'every error at once',
      { name: '', category: '', amount: null },
      { name: 'Description is required', category: 'Category is required', amount: 'Valid amount is required' },
    ],
  ])('%s', (_case, change, errors) => {
    const form = { ...valid, ...change };
    expect(validateItemForm(form)).toEqual(errors);
    expect(itemFormValues(form) === null).toBe(Object.keys(errors).length > 0);
  });

  it('hands over trimmed values, with blank notes as absent', () => {
    expect(itemFormValues(valid)).toEqual({
      name: 'Car loan',
      category: 'LOANS',
      amount: 0,
      currency: 'EUR',
      notes: undefined,
    });
    expect(itemFormValues({ ...valid, notes: ' paid monthly ' })?.notes).toBe('paid monthly');
  });
});
