// Hands an address to the system's default handler through the host's link
// opener, which accepts only web, mail and telephone links.

import { invoke } from '../bridge';

export async function openExternal(address: string): Promise<void> {
  await invoke('plugin:shell|open', { path: address });
}
