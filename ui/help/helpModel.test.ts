import { describe, expect, it } from 'vitest';

import {
  HelpBookmarkSchema,
  HelpTutorialSchema,
  TutorialProgressSchema,
  type HelpBookmark,
  type TutorialProgress,
  type TutorialStep,
} from './helpModel';

// The declared tutorial and bookmark records: nothing in the program builds
// them yet, so their rules are held here.

const step: TutorialStep = {
  stepNumber: 1,
  title: 'Add an asset',
  description: 'Open the assets page.',
  targetElementId: 'add-asset',
  overlayType: 'spotlight',
  actionRequired: 'tap',
};

const progress: TutorialProgress = {
  userId: null,
  currentStepNumber: 2,
  completedSteps: [1],
  completionStatus: 'in_progress',
  lastUpdated: new Date('2026-03-01T10:00:00Z'),
  tutorialVersion: '1',
};

const bookmark: HelpBookmark = {
  id: '00000000-0000-4000-8000-000000000001',
  sectionId: 'getting-started',
  section: {
    id: 'getting-started',
    title: 'Getting Started',
    order: 1,
    content: 'Welcome',
    screenshots: [],
    keywords: [],
    subsections: [],
  },
  createdAt: new Date('2026-03-01T10:00:00Z'),
};

describe('tutorial steps', () => {
  it.each<[string, Partial<TutorialStep> | null, boolean]>([
    ['a complete step', null, true],
    ['a title of 50 characters', { title: 'x'.repeat(50) }, true],
    ['a title of 51 characters', { title: 'x'.repeat(51) }, false],
    ['step number 0', { stepNumber: 0 }, false],
    ['an empty target element', { targetElementId: '' }, false],
    ['an overlay the tutorial does not know', { overlayType: 'banner' as 'modal' }, false],
    ['an action the tutorial does not know', { actionRequired: 'swipe' as 'tap' }, false],
  ])('%s', (_, change, valid) => {
    expect(HelpTutorialSchema.safeParse({ version: '1', steps: [{ ...step, ...change }] }).success).toBe(valid);
  });

  it('needs at least one step', () => {
    expect(HelpTutorialSchema.safeParse({ version: '1', steps: [] }).success).toBe(false);
  });
});

describe('tutorial progress', () => {
  it.each<[string, Partial<TutorialProgress>, boolean]>([
    ['in progress without a user', {}, true],
    ['completed by a user', { userId: 'u1', completionStatus: 'completed' }, true],
    ['a status the tutorial does not know', { completionStatus: 'paused' as 'completed' }, false],
    ['a completed step 0', { completedSteps: [0] }, false],
    ['an empty tutorial version', { tutorialVersion: '' }, false],
  ])('%s', (_, change, valid) => {
    expect(TutorialProgressSchema.safeParse({ ...progress, ...change }).success).toBe(valid);
  });
});

describe('help bookmarks', () => {
  it.each<[string, Partial<HelpBookmark>, boolean]>([
    ['without notes', {}, true],
    ['with notes', { notes: 'Read again' }, true],
    ['an id that is no UUID', { id: 'b1' }, false],
    ['an empty section id', { sectionId: '' }, false],
    ['a section with an id in capitals', { section: { ...bookmark.section, id: 'Getting-Started' } }, false],
  ])('%s', (_, change, valid) => {
    expect(HelpBookmarkSchema.safeParse({ ...bookmark, ...change }).success).toBe(valid);
  });
});
