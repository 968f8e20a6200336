import { describe, expect, it } from 'vitest';

import type { Asset } from '../../shared/domain';
import {
  buildAssetRecord,
  initialAssetForm,
  isOwnershipOutOfRange,
  validateAssetForm,
  withAssetType,
  withCategory,
  type AssetFormState,
} from './assetForm';

const stored: Asset = {
  id: 'a1',
  portfolioId: 'p1',
  description: 'Fund II',
  category: 'PRIVATE_EQUITY',
  assetType: 'Other',
  assetTypeDescription: 'Co-invest',
  liquidity: 'ILLIQUID',
  ownershipPercentage: 12.5,
  cost: 200,
  marketValue: 300,
  equityMarketValue: 350,
  currency: 'EUR',
  notes: 'keep me',
  displayOrder: 3,
  createdAt: new Date(0),
  updatedAt: new Date(0),
};

const fresh = (changes: Partial<AssetFormState> = {}) => ({
  ...initialAssetForm(undefined, undefined, 'GBP'),
  ...changes,
});

describe('filling the form', () => {
  it('starts a new asset in the default category with its liquidity and the base currency', () => {
    expect(initialAssetForm(undefined, 'REAL_ESTATE', undefined)).toMatchObject({
      category: 'REAL_ESTATE',
      liquidity: 'ILLIQUID',
      currency: 'USD',
      marketValue: null,
      description: '',
    });
    expect(initialAssetForm(undefined, undefined, 'GBP')).toMatchObject({
      category: 'CASH',
      liquidity: 'LIQUID',
      currency: 'GBP',
    });
  });

  it('loads every field of an edited asset, empty where the asset has none', () => {
    expect(initialAssetForm(stored, 'CASH', 'USD')).toMatchObject({
      category: 'PRIVATE_EQUITY',
      ownershipPercentage: '12.5',
      equityMarketValue: 350,
      associatedDebt: null,
      currency: 'EUR',
      notes: 'keep me',
    });
  });

  it('switches a new asset from CASH to REAL_ESTATE: liquidity follows, the chosen type is cleared', () => {
    const typed = withAssetType(fresh(), 'Checking');
    expect(withCategory(typed, 'REAL_ESTATE', false)).toMatchObject({
      liquidity: 'ILLIQUID',
      assetType: '',
      assetTypeDescription: '',
    });
    expect(withCategory(typed, 'REAL_ESTATE', true)).toMatchObject({ liquidity: 'LIQUID', assetType: 'Checking' });
  });

  it('clears the custom type when a type other than "Other" is chosen', () => {
    const custom = { ...withAssetType(fresh(), 'Other'), assetTypeDescription: 'Mine' };
    expect(withAssetType(custom, 'Other').assetTypeDescription).toBe('Mine');
    expect(withAssetType(custom, 'Savings').assetTypeDescription).toBe('');
  });
});

describe('checking the form', () => {
  it.each([
    [
      'nothing filled',
      fresh(),
      undefined,
      { description: 'Description is required', marketValue: 'Valid market value is required' },
    ],
    [
      'blank description',
      fresh({ description: '   ', marketValue: 5 }),
      undefined,
      { description: 'Description is required' },
    ],
    ['zero is a valid market value', fresh({ description: 'x', marketValue: 0 }), undefined, {}],
    [
      'new private equity without equity value: error under the equity field',
      fresh({ description: 'x', category: 'PRIVATE_EQUITY' }),
      undefined,
      { equityMarketValue: 'Valid market value is required' },
    ],
    [
      // A market value typed under CASH and left behind must not pass for private equity.
      'a hidden market value left from another category does not count',
      fresh({ description: 'x', category: 'PRIVATE_EQUITY', marketValue: 900 }),
      undefined,
      { equityMarketValue: 'Valid market value is required' },
    ],
    [
      'edited private equity keeps its stored market value',
      { ...initialAssetForm(stored, undefined, 'USD'), equityMarketValue: null },
      stored,
      {},
    ],
  ])('%s', (_case, form, edited, expected) => {
    expect(validateAssetForm(form, edited)).toEqual(expected);
  });

  it.each([
    ['', false],
    ['0', false],
    ['100', false],
    ['33.33', false],
    ['0.07', false],
    ['100.01', true],
    ['-1', true],
    ['12.345', true],
    ['1e3', true],
  ])('ownership %j refused: %s', (text, refused) => {
    expect(isOwnershipOutOfRange(text)).toBe(refused);
  });
});

describe('the record sent to the store', () => {
  it('gives a new private equity asset its equity value as market value too', () => {
    const form = fresh({
      description: '  Fund  ',
      category: 'PRIVATE_EQUITY',
      equityMarketValue: 750,
      currency: 'USD',
    });
    expect(buildAssetRecord(form, 'p1', undefined)).toEqual({
      portfolioId: 'p1',
      description: 'Fund',
      category: 'PRIVATE_EQUITY',
      liquidity: 'LIQUID',
      marketValue: 750,
      equityMarketValue: 750,
      currency: 'USD',
      displayOrder: 0,
      ownershipPercentage: undefined,
      associatedDebt: 0,
      annualIncome: 0,
    });
  });

  // Guards against an empty cost stored as 0, which makes the whole value a
  // gain, and an empty equity value stored as 0, which makes the asset worth 0.
  it('sends an empty cost and an empty equity value as absent', () => {
    const form = { ...initialAssetForm(stored, undefined, 'USD'), cost: null, equityMarketValue: null };
    const record = buildAssetRecord(form, 'p1', stored);
    expect(record).toHaveProperty('cost', undefined);
    expect(record).toHaveProperty('equityMarketValue', undefined);
    expect(record.marketValue).toBe(300);
  });

  it("keeps an edited private equity asset's stored market value and takes the equity value from the form", () => {
    const form = { ...initialAssetForm(stored, undefined, 'USD'), equityMarketValue: 400 };
    expect(buildAssetRecord(form, 'p1', stored)).toMatchObject({
      marketValue: 300,
      equityMarketValue: 400,
      assetType: 'Other',
      assetTypeDescription: 'Co-invest',
      ownershipPercentage: 12.5,
      displayOrder: 3,
    });
  });

  // Regression: renaming an asset whose market value did not decrypt stored 0 in its place.
  it.each([
    ['a market value', { category: 'CASH', marketValue: NaN }],
    ['an equity value', { category: 'PRIVATE_EQUITY', marketValue: 300, equityMarketValue: NaN }],
  ] as const)(
    'lets an asset with %s that could not be read be renamed, the unread value left as read',
    (_case, amounts) => {
      const unreadable: Asset = { ...stored, ...amounts, unreadable: { market_value: 'x:y' } };
      const form = { ...initialAssetForm(unreadable, undefined, 'USD'), description: 'Renamed' };
      expect(validateAssetForm(form, unreadable)).toEqual({});
      const record = buildAssetRecord(form, 'p1', unreadable);
      expect(record.description).toBe('Renamed');
      expect([record.marketValue, record.equityMarketValue].some(Number.isNaN)).toBe(true);
      expect([record.marketValue, record.equityMarketValue]).not.toContain(0);
    },
  );

  it('opens an ownership share that could not be read empty, so that saving it untouched keeps it', () => {
    const unreadable: Asset = {
      ...stored,
      category: 'REAL_ESTATE',
      ownershipPercentage: NaN,
      unreadable: { ownership_percentage: 'x:y' },
    };
    const form = initialAssetForm(unreadable, undefined, 'USD');
    expect(form.ownershipPercentage).toBe('');
    expect(isOwnershipOutOfRange(form.ownershipPercentage)).toBe(false);
    expect(buildAssetRecord(form, 'p1', unreadable).ownershipPercentage).toBeUndefined();
  });

  it('leaves out the fields the category does not show', () => {
    const record = buildAssetRecord(
      fresh({ description: 'Wallet', marketValue: 10, cost: 5, equityMarketValue: 9 }),
      'p1',
      undefined,
    );
    expect(record).not.toHaveProperty('cost');
    expect(record).not.toHaveProperty('equityMarketValue');
    expect(record).not.toHaveProperty('ownershipPercentage');
    expect(record).toMatchObject({ annualIncome: 0, marketValue: 10 });
  });

  // Guards against an emptied field coming back after the store merges the edit onto the stored asset.
  it('sends emptied shown fields as absent values so that an edit clears them', () => {
    const form = { ...initialAssetForm(stored, undefined, 'USD'), notes: '  ', ownershipPercentage: '', assetType: '' };
    const record = buildAssetRecord(form, 'p1', stored);
    for (const field of ['notes', 'ownershipPercentage', 'assetType', 'assetTypeDescription'] as const) {
      expect(record).toHaveProperty(field, undefined);
    }
  });
});
