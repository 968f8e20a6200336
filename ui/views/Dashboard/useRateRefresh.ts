// "Refresh Rates": fetches through the page's rate hook and reports the
// outcome in the rate notice. A failure shows the message that the hook
// holds once the refresh has ended, so it is read after the hook's update.

import { useCallback, useEffect, useState } from 'react';

import { logger } from '../../shared/logger';
import type { ExchangeRatesState } from '../../shared/rates';
import { usePageToast, type PageToastSlot } from '../../shared/notice/usePageToast';

const RATES_UPDATED = 'Exchange rates updated successfully';

type RateSource = Pick<ExchangeRatesState, 'refreshRates' | 'isLoading' | 'error'>;

export function useRateRefresh({ refreshRates, isLoading, error }: RateSource): {
  notice: PageToastSlot;
  refresh: () => Promise<void>;
} {
  const notice = usePageToast();
  const { show, clear, clearLater } = notice;
  const [failurePending, setFailurePending] = useState(false);

  useEffect(() => {
    if (!failurePending || isLoading) return;
    setFailurePending(false);
    if (error) show({ type: 'error', text: error });
  }, [failurePending, isLoading, error, show]);

  const refresh = useCallback(async () => {
    clear();
    let updated = false;
    try {
      updated = await refreshRates();
    } catch (failure) {
      logger.error('[Dashboard] Rate refresh failed:', failure);
    }
    if (updated) show({ type: 'success', text: RATES_UPDATED });
    else setFailurePending(true);
    clearLater();
  }, [refreshRates, show, clear, clearLater]);

  return { notice, refresh };
}
