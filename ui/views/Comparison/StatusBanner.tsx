// An inline notice of the comparison results (currency or allocation warnings).

export type StatusBannerType = 'warning' | 'error' | 'info';

export interface StatusBannerProps {
  visible: boolean;
  message: string;
  type?: StatusBannerType;
}

const ICONS: Record<StatusBannerType, string> = { warning: '⚠️', error: '❌', info: 'ℹ️' };

export function StatusBanner({ visible, message, type = 'warning' }: StatusBannerProps) {
  if (!visible) return null;
  return (
    <div className={`status-banner status-banner-${type}`} role={type === 'error' ? 'alert' : 'status'}>
      <span className="status-banner-icon" aria-hidden="true">
        {ICONS[type]}
      </span>
      <span className="status-banner-message">{message}</span>
    </div>
  );
}
