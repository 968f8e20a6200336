import { isValidElement, type ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';

const asked = vi.hoisted(() => ({ makes: [] as (() => ReactNode)[], portfolio: null as { id: string } | null }));

vi.mock('../../shared/rehearsal', () => ({
  rehearseWhenIdle: (make: () => ReactNode) => asked.makes.push(make),
}));
vi.mock('../../shared/store', () => ({
  getStore: () => ({ getState: () => ({ currentPortfolio: asked.portfolio }) }),
}));

const { APP_ROUTES, rehearsePages } = await import('./appRoutes');

describe('rehearsePages', () => {
  it('asks once per page load for each page of items, made only while a portfolio is open', () => {
    rehearsePages();
    rehearsePages();

    const itemPages = ['/assets', '/liabilities', '/income', '/expenses'].map(
      (path) => APP_ROUTES.find((route) => route.path === path)!.page.Component,
    );
    expect(asked.makes).toHaveLength(itemPages.length);
    expect(asked.makes.map((make) => make())).toEqual(itemPages.map(() => null));

    asked.portfolio = { id: 'p1' };
    const views = asked.makes.map((make) => make());
    expect(views.map((view) => isValidElement(view) && view.type)).toEqual(itemPages);
  });
});
