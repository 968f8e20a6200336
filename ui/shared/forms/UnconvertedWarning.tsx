// The line that says how many items a page left out of its totals for want of
// an exchange rate; nothing when none was left out.

import './unconvertedWarning.css';

export function UnconvertedWarning({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <p className="unconverted-warning">
      {`⚠ ${count} ${count > 1 ? 'items' : 'item'} not included in totals (exchange rates unavailable)`}
    </p>
  );
}
