// Dropdown columns that link a record to one of the portfolio's assets or liabilities.

import { getAssetCategoryLabel, getLiabilityCategoryLabel, type Asset, type Liability } from '../shared/domain';
import { createDropdownColumn, type BulkColumn } from './cells';

export function linkedAssetColumn<T>(assets: readonly Asset[]): BulkColumn<T>[] {
  if (assets.length === 0) return [];
  const options = assets.map((asset) => ({
    value: asset.id,
    label: `${asset.description} (${getAssetCategoryLabel(asset.category)})`,
  }));
  return [
    createDropdownColumn<T>('linkedAssetId', 'Linked Asset', options, {
      width: 200,
      allowEmpty: true,
      placeholder: 'None',
    }),
  ];
}

export function linkedLiabilityColumn<T>(liabilities: readonly Liability[]): BulkColumn<T>[] {
  if (liabilities.length === 0) return [];
  const options = liabilities.map((liability) => ({
    value: liability.id,
    label: `${liability.name} (${getLiabilityCategoryLabel(liability.category)})`,
  }));
  return [
    createDropdownColumn<T>('linkedLiabilityId', 'Linked Liability', options, {
      width: 200,
      allowEmpty: true,
      placeholder: 'None',
    }),
  ];
}
