// The layer rule over a made-up tree: each import that runs against the
// layers is reported, static or dynamic, and the allowed ones pass.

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
    at('export/pdf.ts', "import { invoke } from '../services/bridge';"),
    at('views/Dashboard/Dashboard.tsx', "import { ExportOptionsDialog } from '../../export/ExportOptionsDialog';"),
    at('views/Dashboard/Dashboard.tsx', "const load = () => import('./SummaryCards');"),
    at('app/layout/AppLayout.tsx', "import type { SettingsLocationState } from '../../views/Settings/packages/useDroppedPackageFile';"),
    at('shared/store/store.ts', "import { create } from 'zustand';"),
    // Files outside ui/ are not the page's layers.
    { filename: '/repo/bench/page.ts', code: "import { x } from '../ui/services/bridge';", options },
  ],
  invalid: [
    refused('shared/store/store.ts', "import { databaseService } from '../../services/database';", 'shared', 'services'),
    refused('shared/forms/Form.tsx', "export { diagLog } from '../../app/diagnostics';", 'shared', 'app'),
    refused('shared/rates/hook.ts', "const cache = () => import('../../services/database');", 'shared', 'services'),
    refused('services/update/Banner.tsx', "import { Settings } from '../../views/Settings/Settings';", 'services', 'views/Settings'),
    refused('services/crypto/cipher.ts', "import { pack } from '../../export/package/archive';", 'services', 'export'),
    refused('views/Lock/PinEntryScreen.tsx', "import { diagLog } from '../../app/diagnostics';", 'views/Lock', 'app'),
    refused('views/Settings/Settings.tsx', "import { SummaryCards } from '../Dashboard/SummaryCards';", 'views/Settings', 'views/Dashboard'),
    refused('help/support.ts', "export * from '../views/Help/HelpPage';", 'help', 'views/Help'),
    refused('bulk-entry/grid.tsx', "import { startDevhost } from '../../tests/page/devhost';", 'bulk-entry', 'outside ui/'),
  ],
});
