export * from './versionService';
export { createVersionCheckClient } from './versionCheckClient';
export { getUpdateStore, useUpdateNotification } from './updateStore';
export { hostAppVersion, processVersionCheck } from './runUpdateCheck';
export { currentVersionPlatform } from './platform';
export { openExternal } from './linkOpener';
