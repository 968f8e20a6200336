// Password protection of a finished PDF, done by the host: 256-bit AES with
// the standard security handler, the same password for user and owner, and no
// permissions granted. The page prepares the password; the host uses the
// prepared bytes as they come, so there is one rule for both passwords.

import { invokeWithBytes } from '../services/bridge';
import { preparedPasswordHex } from './pdf/pdfPassword';
import type { PasswordProtectionSettings } from './reportTypes';

/**
 * Answers the protected bytes, or the input unchanged when protection is off
 * or has no password. Rejects when the document cannot be read or encrypted.
 */
export async function addPasswordProtection(
  pdfBytes: Uint8Array,
  protection: PasswordProtectionSettings,
): Promise<Uint8Array> {
  if (!protection.enabled || !protection.password) return pdfBytes;
  // The cut at 127 bytes may split a character, so the bytes travel as hexadecimal.
  const options = JSON.stringify({ preparedPassword: preparedPasswordHex(protection.password) });
  const answer = await invokeWithBytes('plugin:pdf|protect', pdfBytes, { 'X-Ridgeward-Options': options });
  if (!(answer instanceof Uint8Array)) throw new Error('The host answered no document');
  return answer;
}
