import { afterEach, describe, expect, it } from 'vitest';

import { keptBuffers } from './batchCipher';
import { decryptValues, encryptValues } from './fieldCipher';
import { keySession } from './keySession';

const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const NEW_KEY = '0f'.repeat(32);

/** Whether the cipher keeps an expanded schedule of the key (its first round keys are the key itself). */
const scheduleKept = (key: string) =>
  keptBuffers().some((buffer) => Buffer.from(buffer).includes(Buffer.from(key, 'hex')));

afterEach(() => keySession.close());

describe('keySession', () => {
  it('hands out the key and its check until closed, then forgets both and wipes the schedules', () => {
    keySession.open(KEY, 'check of the key');
    expect([keySession.current(), keySession.pinCheck()]).toEqual([KEY, 'check of the key']);
    expect(decryptValues(encryptValues(['a note'], KEY), KEY)).toEqual(['a note']);
    expect(scheduleKept(KEY)).toBe(true);

    keySession.close();
    expect([keySession.current(), keySession.pinCheck()]).toEqual([null, null]);
    expect(scheduleKept(KEY)).toBe(false);
  });

  it('swaps its key on a new opening and wipes the schedule of the earlier one', () => {
    keySession.open(KEY, 'old check');
    encryptValues(['a note'], KEY);
    keySession.open(NEW_KEY, 'new check');
    expect([keySession.current(), keySession.pinCheck()]).toEqual([NEW_KEY, 'new check']);
    expect(scheduleKept(KEY)).toBe(false);
  });
});
