// A cipher worker: opens stored values under the key it was started with,
// off the page's thread. It compiles the cipher code before its first order.

import { warmUp } from './batchCipher';
import type { EncryptionKey } from './config';
import { openOrder, type CipherKeyOrder, type CipherOpenOrder, type CipherReply } from './cipherOrders';

let key: EncryptionKey | null = null;

self.onmessage = (event: MessageEvent<CipherKeyOrder | CipherOpenOrder>) => {
  const order = event.data;
  if ('key' in order) {
    key = order.key;
    warmUp();
    return;
  }
  let reply: CipherReply;
  try {
    if (!key) throw new Error('The cipher worker has no key');
    reply = { id: order.id, opened: openOrder(key, order) };
  } catch (failure) {
    reply = { id: order.id, error: failure instanceof Error ? failure.message : 'Unknown error' };
  }
  self.postMessage(reply);
};
