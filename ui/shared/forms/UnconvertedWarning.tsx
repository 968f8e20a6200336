// The lines that say how many items a page left out of its totals: those
// without an exchange rate, and apart from them those whose amount could not
// be read; nothing when none was left out.

import './unconvertedWarning.css';

function unconvertedText(count: number): string {
  return `⚠ ${count} ${count === 1 ? 'item' : 'items'} not included in totals (exchange rates unavailable)`;
}

export function unreadableText(count: number): string {
  return count === 1
    ? '⚠ 1 value could not be read and is not included in totals'
    : `⚠ ${count} values could not be read and are not included in totals`;
}

export function UnconvertedWarning({ count, unreadable = 0 }: { count: number; unreadable?: number }) {
  return (
    <>
      {count > 0 && <p className="unconverted-warning">{unconvertedText(count)}</p>}
      {unreadable > 0 && <p className="unconverted-warning">{unreadableText(unreadable)}</p>}
    </>
  );
}
