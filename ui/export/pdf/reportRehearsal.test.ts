// The report rehearsed while the export's options are chosen gives way to
// the first real order at its next part, and fails nothing when it does.

import { expect, it } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import { asset, portfolio } from './__fixtures__/reportFixtures';
import { getReadyForReport, reportNotice } from './reportRehearsal';

it('stops at its first part after an order came', async () => {
  const assets = Array.from({ length: 400 }, (_, i) =>
    asset({ category: 'CASH', description: `Вклад ${i}`, marketValue: 100 + i }),
  );
  const notice = reportNotice(
    {
      portfolio: portfolio(),
      assets,
      liabilities: [],
      incomes: [],
      expenses: [],
      summary: computeSummary(assets, [], [], []),
    },
    {},
  );
  expect(notice.rehearsal.assets.length).toBeLessThan(assets.length);
  let asked = 0;
  // No order yet when the rehearsal starts; one has come by its first pause.
  await getReadyForReport(notice, () => asked++ > 0);
  expect(asked).toBe(2);
});
