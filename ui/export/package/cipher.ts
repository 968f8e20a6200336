// Key derivation and payload encryption of packages: PBKDF2-HMAC-SHA256 to an
// AES-256 key, AES-256-CBC with PKCS#7 padding, all through WebCrypto.

import { utf8Bytes } from '../../shared/codec';
import { PACKAGE_IV_BYTES, PACKAGE_KDF_ITERATIONS, PACKAGE_KEY_BYTES, PACKAGE_SALT_BYTES } from './constants';

export function randomSalt(): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(PACKAGE_SALT_BYTES));
}

export function randomIv(): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(PACKAGE_IV_BYTES));
}

export async function derivePackageKey(password: string, salt: Uint8Array<ArrayBuffer>): Promise<CryptoKey> {
  const material = await crypto.subtle.importKey('raw', utf8Bytes(password), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations: PACKAGE_KDF_ITERATIONS },
    material,
    { name: 'AES-CBC', length: PACKAGE_KEY_BYTES * 8 },
    false,
    ['encrypt', 'decrypt'],
  );
}

export async function encryptBytes(
  key: CryptoKey,
  iv: Uint8Array<ArrayBuffer>,
  plaintext: Uint8Array<ArrayBuffer>,
): Promise<Uint8Array<ArrayBuffer>> {
  return new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-CBC', iv }, key, plaintext));
}

/** True when decryption can run with this IV at all. */
export function isUsableIv(iv: Uint8Array | undefined): iv is Uint8Array<ArrayBuffer> {
  return iv !== undefined && iv.length === PACKAGE_IV_BYTES;
}

/** Raises when the padding does not check out (a wrong password, as a rule). */
export async function decryptBytes(
  key: CryptoKey,
  iv: Uint8Array<ArrayBuffer>,
  ciphertext: Uint8Array<ArrayBuffer>,
): Promise<Uint8Array<ArrayBuffer>> {
  return new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-CBC', iv }, key, ciphertext));
}
