export { ENCRYPTION_CONFIG, type EncryptedValue, type EncryptionKey } from './config';
export {
  deriveKey,
  generateSalt,
  encryptValue,
  decryptValue,
  encryptValues,
  decryptValues,
  isEncryptedValue,
} from './fieldCipher';
export { keySession } from './keySession';
export { ENCRYPTED_FIELDS, NUMERIC_ENCRYPTED_FIELDS, type EncryptedTable } from './encryptedFields';
export { encryptRecord, decryptRecord, encryptRecords, decryptRecords } from './encryptedRecord';
export {
  parseEncryptionState,
  INITIAL_ENCRYPTION_STATE,
  getEncryptionState,
  encryptedStateFor,
  saveEncryptionState,
  type EncryptionState,
} from './encryptionState';
