// Default file name of a single package.

import { formatDate } from '../../shared/format';
import { PACKAGE_FILE_EXTENSION } from './constants';

/**
 * The name with every character outside A-Z, a-z and 0-9 as "_" (per UTF-16
 * unit, so a character beyond the BMP gives two), then today's local date.
 */
export function getPackageFilename(portfolio: { name: string }): string {
  const safeName = portfolio.name.replace(/[^A-Za-z0-9]/g, '_');
  const today = formatDate(new Date(), 'medium').replace(/\//g, '-');
  return `${safeName}_${today}${PACKAGE_FILE_EXTENSION}`;
}
