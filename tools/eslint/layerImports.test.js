// The layer rule over a made-up tree: each import that runs against the
// layers (or against the parts of services) is reported, static or dynamic,
// type-only or not, and the allowed ones pass.

import { RuleTester } from 'eslint';
import tseslint from 'typescript-eslint';
import { describe, it } from 'vitest';

import { layerImports } from './layerImports.js';

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

const UI = '/repo/ui';
const options = [{ uiRoot: UI }];
const at = (file, code) => ({ filename: `${UI}/${file}`, code, options });
const refused = (file, code, from, to) => ({
  ...at(file, code),
  errors: [{ message: new RegExp(`^${from} may not import ${to} \\(`) }],
});

const tester = new RuleTester({ languageOptions: { parser: tseslint.parser } });

tester.run('layer-imports', layerImports, {
  valid: [
    at('shared/store/store.ts', "import { sortItems } from '../domain/itemOrder';"),
    at('shared/rates/fetch.ts', "import { RATES_URL } from '../../build-settings';"),
    at('services/database/repo.ts', "import type { PortfolioRepository } from '../../shared/storage';"),
    // Each part of services on the ones below it.
    at('services/keyValue/keyValueStore.ts', "import { invoke } from '../bridge';"),
    at('services/crypto/encryptionState.ts', "import { keyValueStore } from '../keyValue/keyValueStore';"),
    at('services/database/reEncryption.ts', "import { encryptRecords } from '../crypto/encryptedRecord';"),
    at('services/database/keyGuard.ts', "import { STORAGE_KEYS } from '../keyValue/keyValueStore';"),
    at('services/lock/AuthService.ts', "import { reEncryptDatabase } from '../database';"),
    at('services/lock/pin.ts', "import { deriveKey } from '../crypto';"),
    at('services/update/hostHttp.ts', "import { invoke } from '../bridge';"),
    at('export/pdf.ts', "import { invoke } from '../services/bridge';"),
    at('views/Dashboard/Dashboard.tsx', "import { ExportOptionsDialog } from '../../export/ExportOptionsDialog';"),
    at('views/Dashboard/Dashboard.tsx', "const load = () => import('./SummaryCards');"),
    at(
      'app/layout/AppLayout.tsx',
      "import type { SettingsLocationState } from '../../views/Settings/packages/useDroppedPackageFile';",
    ),
    at('shared/store/store.ts', "import { create } from 'zustand';"),
    // Files outside ui/ are not the page's layers.
    { filename: '/repo/bench/page.ts', code: "import { x } from '../ui/services/bridge';", options },
  ],
  invalid: [
    refused(
      'shared/store/store.ts',
      "import { databaseService } from '../../services/database';",
      'shared',
      'services/database',
    ),
    refused('shared/forms/Form.tsx', "export { diagLog } from '../../app/diagnostics';", 'shared', 'app'),
    refused(
      'shared/rates/hook.ts',
      "const cache = () => import('../../services/database');",
      'shared',
      'services/database',
    ),
    refused(
      'services/update/Banner.tsx',
      "import { Settings } from '../../views/Settings/Settings';",
      'services/update',
      'views/Settings',
    ),
    refused(
      'services/crypto/cipher.ts',
      "import { pack } from '../../export/package/archive';",
      'services/crypto',
      'export',
    ),
    // Downward only inside services, type imports included.
    refused(
      'services/crypto/reEncryption.ts',
      "import { getDatabase } from '../database/connection';",
      'services/crypto',
      'services/database',
    ),
    refused(
      'services/crypto/keys.ts',
      "import type { AuthResult } from '../lock';",
      'services/crypto',
      'services/lock',
    ),
    refused(
      'services/database/keyGuard.ts',
      "import { authService } from '../lock/AuthService';",
      'services/database',
      'services/lock',
    ),
    refused(
      'services/keyValue/keyValueStore.ts',
      "export { deriveKey } from '../crypto';",
      'services/keyValue',
      'services/crypto',
    ),
    refused(
      'services/bridge.ts',
      "import { STORAGE_KEYS } from './keyValue/keyValueStore';",
      'services/bridge',
      'services/keyValue',
    ),
    refused(
      'services/update/updateStore.ts',
      "const db = () => import('../database');",
      'services/update',
      'services/database',
    ),
    refused('services/sync/upload.ts', "import { invoke } from '../bridge';", 'services/sync', 'services/bridge'),
    refused('views/Lock/PinEntryScreen.tsx', "import { diagLog } from '../../app/diagnostics';", 'views/Lock', 'app'),
    refused(
      'views/Settings/Settings.tsx',
      "import { SummaryCards } from '../Dashboard/SummaryCards';",
      'views/Settings',
      'views/Dashboard',
    ),
    refused('help/support.ts', "export * from '../views/Help/HelpPage';", 'help', 'views/Help'),
    refused(
      'bulk-entry/grid.tsx',
      "import { startDevhost } from '../../tests/page/devhost';",
      'bulk-entry',
      'outside ui/',
    ),
  ],
});
