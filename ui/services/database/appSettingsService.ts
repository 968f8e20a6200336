// Named application settings as plain text (today only "tax_rate_overrides").

import type { TaxSettingsStorage } from '../../shared/storage';
import { getDatabase } from './connection';
import type { AppSettingRow } from './rows';

export interface AppSettingsService extends TaxSettingsStorage {
  deleteAppSetting(key: string): Promise<void>;
}

export const appSettingsService: AppSettingsService = {
  async getAppSetting(key) {
    const db = await getDatabase();
    const [row] = await db.select<Pick<AppSettingRow, 'value'>>('SELECT value FROM app_settings WHERE key = $1', [key]);
    return row ? row.value : null;
  },

  async setAppSetting(key, value) {
    const db = await getDatabase();
    await db.execute('INSERT OR REPLACE INTO app_settings (key, value) VALUES ($1, $2)', [key, value]);
  },

  async deleteAppSetting(key) {
    const db = await getDatabase();
    await db.execute('DELETE FROM app_settings WHERE key = $1', [key]);
  },
};
