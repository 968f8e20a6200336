export * from './versionService';
export { createVersionCheckClient, type VersionCheckClient } from './versionCheckClient';
export { createUpdateSlice, getUpdateStore, updateStore, useUpdateNotification, type UpdateState } from './updateStore';
export { hostAppVersion, processVersionCheck, runUpdateCheck } from './runUpdateCheck';
export { currentVersionPlatform } from './platform';
export { openExternal } from './linkOpener';
