// Sealing a payload under a password and writing the four-entry archive, and
// the way back. Shared by single packages and bulk backups.

import { writeArchive } from './archive';
import { decryptBytes, derivePackageKey, encryptBytes, randomIv, randomSalt } from './cipher';
import { bytesToBase64, utf8Bytes, utf8Text } from '../../shared/codec';
import { PackageRefusal } from './refusal';

/** Base64 texts of the three encrypted-side entries. */
export interface SealedPayload {
  data: string;
  salt: string;
  iv: string;
}

/** Fresh salt and IV for every package. */
export async function sealPayload(plaintext: string, password: string): Promise<SealedPayload> {
  const salt = randomSalt();
  const iv = randomIv();
  const key = await derivePackageKey(password, salt);
  const ciphertext = await encryptBytes(key, iv, utf8Bytes(plaintext));
  return { data: bytesToBase64(ciphertext), salt: bytesToBase64(salt), iv: bytesToBase64(iv) };
}

/** Base64 text of the archive: metadata.json (indented by two spaces), data.enc, salt.txt, iv.txt. */
export function writePackageArchive(metadata: object, sealed: SealedPayload): string {
  return bytesToBase64(
    writeArchive([
      ['metadata.json', JSON.stringify(metadata, null, 2)],
      ['data.enc', sealed.data],
      ['salt.txt', sealed.salt],
      ['iv.txt', sealed.iv],
    ]),
  );
}

/**
 * The plaintext, possibly empty. A padding that does not check out or bytes
 * that are not UTF-8 mean the key was wrong: "Incorrect password".
 */
export async function unsealPayload(
  password: string,
  salt: Uint8Array<ArrayBuffer>,
  iv: Uint8Array<ArrayBuffer>,
  ciphertext: Uint8Array<ArrayBuffer>,
): Promise<string> {
  const key = await derivePackageKey(password, salt);
  try {
    return utf8Text(await decryptBytes(key, iv, ciphertext));
  } catch {
    throw new PackageRefusal('Incorrect password');
  }
}

/** Plaintext that is not JSON also comes from a wrong key. */
export function parsePayloadJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    throw new PackageRefusal('Incorrect password');
  }
}
