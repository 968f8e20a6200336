// @vitest-environment jsdom
import { renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { Portfolio } from '../../shared/domain';
import { usePhilanthropyWriteBack } from './usePhilanthropyWriteBack';

const portfolio = { id: 'p1', name: 'Main', baseCurrency: 'USD' } as Portfolio;

describe('philanthropy write-back', () => {
  // Guards against storing a share of an income that was partly left out for want of a rate.
  it.each([
    ['a share of all income is stored', 50, true, true],
    ['a share of a partly converted income is not', 50, false, false],
    ['a share that stays 0 is never written', 0, true, false],
  ])('%s', (_case, percentage, incomeComplete, written) => {
    const updatePortfolio = vi.fn(() => Promise.resolve());
    renderHook(() => usePhilanthropyWriteBack(portfolio, { percentage, incomeComplete }, updatePortfolio));
    expect(updatePortfolio.mock.calls.length > 0).toBe(written);
  });
});
