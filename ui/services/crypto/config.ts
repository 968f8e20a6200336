// Constants and text forms of the field cipher.

export const ENCRYPTION_CONFIG = {
  iterations: 100000,
  saltLength: 16,
  ivLength: 12,
} as const;

/** A 32-byte AES key written as 64 lowercase hexadecimal characters; held in memory only. */
export type EncryptionKey = string;

/** Base64 of 12 IV bytes, a colon, Base64 of the AES-256-CBC ciphertext. */
export type EncryptedValue = string;
