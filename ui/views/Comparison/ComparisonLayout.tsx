import type { ReactNode } from 'react';

/** The comparison page's frame: a full-height column on the main background. */
export function ComparisonLayout({ children }: { children: ReactNode }) {
  return <div className="comparison-layout">{children}</div>;
}
