export { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';
export { deriveKey, generateSalt, encryptValue, decryptValue, isEncryptedValue } from './fieldCipher';
export { keySession } from './keySession';
export { ENCRYPTED_FIELDS, NUMERIC_ENCRYPTED_FIELDS } from './encryptedFields';
export { encryptRecord, decryptRecord } from './encryptedRecord';
export {
  INITIAL_ENCRYPTION_STATE,
  getEncryptionState,
  encryptedStateFor,
  type EncryptionState,
} from './encryptionState';
