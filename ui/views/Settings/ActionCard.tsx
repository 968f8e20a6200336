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
  return (
    <div
      className={classes.join(' ')}
      role="button"
      tabIndex={inactive ? -1 : 0}
      aria-disabled={inactive || undefined}
      onClick={inactive ? undefined : onClick}
      onKeyDown={(event) => {
        // Keys pressed on a control inside the card (such as "Update Now") belong to that control.
        if (event.target !== event.currentTarget) return;
        if (!inactive && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          onClick?.();
        }
      }}
    >
      <Icon name={icon} size={24} color={color} />
      <div className="settings-action-text">
        <div className="settings-action-title">{title}</div>
        <div className="settings-action-subtitle">{subtitle}</div>
      </div>
      {trailing ?? <Icon name="chevron-right" size={14} color="var(--color-text-muted)" />}
    </div>
  );
}
