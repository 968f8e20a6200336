export * from './versionService';
export { createVersionCheckClient, MAX_VERSION_REPLY_BYTES, type VersionCheckClient } from './versionCheckClient';
export { createUpdateSlice, getUpdateStore, updateStore, useUpdateNotification, type UpdateState, type UpdateStore } from './updateStore';
export { hostAppVersion, processVersionCheck, runUpdateCheck } from './runUpdateCheck';
export { currentVersionPlatform } from './platform';
export { openExternal } from './linkOpener';
