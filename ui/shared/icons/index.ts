export { Icon } from './Icon';
export { ICON_MAP, type IconName } from './iconMap';
