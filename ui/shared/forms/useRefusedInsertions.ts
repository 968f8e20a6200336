// Stops a typed or pasted insertion that a field would refuse before the
// browser applies it, so the field keeps its text and its selection: typing
// "$250" over a selected "100" must leave "100" selected, not "100" followed
// by "250".

import { useEffect, useRef } from 'react';

import { textAfterInsert } from '../format';

/** `refusal` answers a reason for a text the field would refuse, or nothing. */
export function useRefusedInsertions(
  refusal: (text: string) => string | undefined,
  onRefused: (message: string) => void,
) {
  const ref = useRef<HTMLInputElement>(null);
  const latest = useRef({ refusal, onRefused });
  latest.current = { refusal, onRefused };

  useEffect(() => {
    const input = ref.current;
    if (!input) return;
    const onBeforeInput = (event: InputEvent) => {
      if (!event.inputType.startsWith('insert') || event.data === null) return;
      const start = input.selectionStart ?? input.value.length;
      const end = input.selectionEnd ?? start;
      const message = latest.current.refusal(textAfterInsert(input.value, start, end, event.data));
      if (message === undefined) return;
      event.preventDefault();
      latest.current.onRefused(message);
    };
    input.addEventListener('beforeinput', onBeforeInput);
    return () => input.removeEventListener('beforeinput', onBeforeInput);
  }, []);

  return ref;
}
