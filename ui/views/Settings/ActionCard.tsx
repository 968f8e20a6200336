// One clickable row of the settings page: icon, title, subtitle and what
// stands at its right end (the chevron unless given).

import type { ReactNode } from 'react';

import { Icon } from '../../shared/icons';

export interface ActionCardProps {
  icon: string;
  title: string;
  subtitle: string;
  onClick?: () => void;
  /** Drawn at 40 % with a not-allowed cursor; clicks are ignored. */
  disabled?: boolean;
  /** Drawn at 70 % with a plain cursor; clicks are ignored. */
  busy?: boolean;
  danger?: boolean;
  trailing?: ReactNode;
}

export function ActionCard({ icon, title, subtitle, onClick, disabled, busy, danger, trailing }: ActionCardProps) {
  const inactive = disabled || busy;
  const classes = ['card', 'settings-action'];
  if (danger) classes.push('settings-action-danger');
  if (disabled) classes.push('settings-action-disabled');
  if (busy) classes.push('settings-action-busy');
  const color = danger ? 'var(--color-status-negative)' : 'var(--color-brand-gold)';
  // The card's own action is one button; a control at its right end (such as
  // "Update Now") stands beside it, never inside it. A click anywhere on the
  // card still starts the card's action.
  return (
    <div className={classes.join(' ')} onClick={inactive ? undefined : onClick}>
      <button type="button" className="settings-action-main" disabled={inactive}>
        <Icon name={icon} size={24} color={color} />
        <span className="settings-action-text">
          <span className="settings-action-title">{title}</span>
          <span className="settings-action-subtitle">{subtitle}</span>
        </span>
        {trailing === undefined && <Icon name="chevron-right" size={14} color="var(--color-text-muted)" />}
      </button>
      {trailing}
    </div>
  );
}
