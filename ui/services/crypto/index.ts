export type { EncryptionKey } from './config';
export { deriveKey, generateSalt, encryptValue, decryptValue, isEncryptedValue } from './fieldCipher';
export { keySession } from './keySession';
export { ENCRYPTED_FIELDS } from './encryptedFields';
export { getEncryptionState, encryptedStateFor } from './encryptionState';
