import { describe, expect, it } from 'vitest';

import { nextRoutingStep } from './routing';

describe('nextRoutingStep', () => {
  it.each([
    ['first start anywhere goes to set-up', '/settings', 'needs-setup', false, { kind: 'navigate', to: '/setup' }],
    ['set-up stays on its screen', '/setup', 'needs-setup', false, { kind: 'stay' }],
    ['a PIN leads to unlock', '/', 'needs-unlock', false, { kind: 'navigate', to: '/unlock' }],
    ['migration state unlocks the same way', '/assets', 'needs-migration', false, { kind: 'navigate', to: '/unlock' }],
    ['unlock stays on its screen', '/unlock', 'needs-unlock', false, { kind: 'stay' }],
    ['a successful unlock that moved to / enters', '/', 'needs-unlock', true, { kind: 'authenticate' }],
    ['a successful set-up that moved to / enters', '/', 'needs-setup', true, { kind: 'authenticate' }],
    ['unlocked but still on the lock route waits', '/unlock', 'needs-unlock', true, { kind: 'stay' }],
    ['authenticated on a lock route leaves it', '/setup', 'authenticated', true, { kind: 'navigate', to: '/' }],
    ['authenticated elsewhere stays', '/help', 'authenticated', true, { kind: 'stay' }],
  ] as const)('%s', (_name, path, status, unlocked, expected) => {
    expect(nextRoutingStep(path, status, unlocked)).toEqual(expected);
  });
});
