import { findGlyph, type IconName } from './iconMap';

export interface IconProps {
  /** An application icon name; any other text draws nothing. */
  name: IconName | (string & {});
  size?: number;
  /** Inherits the text colour when not given. */
  color?: string;
  className?: string;
}

export function Icon({ name, size = 24, color, className }: IconProps) {
  const glyph = findGlyph(name);
  if (!glyph) return null;
  const { draw: Draw, filled } = glyph;
  const paint = color ?? 'currentColor';
  return (
    <Draw
      size={size}
      color={paint}
      fill={filled ? paint : 'none'}
      className={className}
      aria-hidden="true"
      focusable="false"
    />
  );
}
