export { Icon, type IconProps } from './Icon';
export { ICON_MAP, type IconName } from './iconMap';
