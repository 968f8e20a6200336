// The schema of a currency code, apart from the code table itself, which the
// first script needs without the schema library.

import { z } from 'zod';

import { CurrencyCode } from './currencies';

export const CurrencyCodeSchema = z.enum(CurrencyCode);
