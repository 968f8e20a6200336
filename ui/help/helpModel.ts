// Records of the user guide: the content bundle with its sections, and the
// tutorial and bookmark records that the guide's format allows for.

import { z } from 'zod';

export interface HelpSection {
  id: string;
  title: string;
  order: number;
  content: string;
  screenshots: string[];
  keywords: string[];
  subsections: HelpSection[];
}

/** A section as written in a bundle: the lists may be left out. */
export interface HelpSectionInput {
  id: string;
  title: string;
  order: number;
  content: string;
  screenshots?: string[];
  keywords?: string[];
  subsections?: HelpSectionInput[];
}

const SECTION_ID_MESSAGE = 'Must be lowercase with hyphens';

const HelpSectionSchema: z.ZodType<HelpSection, HelpSectionInput> = z.lazy(() =>
  z.object({
    id: z
      .string()
      .min(1)
      .regex(/^[a-z0-9-]+$/, SECTION_ID_MESSAGE),
    title: z.string().min(1).max(100),
    order: z.number().int().positive(),
    content: z.string().min(1),
    screenshots: z.array(z.string()).default([]),
    keywords: z.array(z.string()).default([]),
    subsections: z.array(HelpSectionSchema).default([]),
  }),
);

const TutorialStepSchema = z.object({
  stepNumber: z.number().int().positive(),
  title: z.string().min(1).max(50),
  description: z.string().min(1),
  targetElementId: z.string().min(1),
  overlayType: z.enum(['modal', 'spotlight', 'tooltip']),
  actionRequired: z.enum(['read', 'tap', 'scroll', 'input']),
});
export type TutorialStep = z.infer<typeof TutorialStepSchema>;

export const HelpTutorialSchema = z.object({
  version: z.string().min(1),
  steps: z.array(TutorialStepSchema).min(1),
});
export type HelpTutorial = z.infer<typeof HelpTutorialSchema>;

export const TutorialProgressSchema = z.object({
  userId: z.string().nullable(),
  currentStepNumber: z.number().int().positive(),
  completedSteps: z.array(z.number().int().positive()),
  completionStatus: z.enum(['not_started', 'in_progress', 'completed']),
  lastUpdated: z.date(),
  tutorialVersion: z.string().min(1),
});
export type TutorialProgress = z.infer<typeof TutorialProgressSchema>;

export const HelpBookmarkSchema = z.object({
  id: z.uuid(),
  sectionId: z.string().min(1),
  section: HelpSectionSchema,
  createdAt: z.date(),
  notes: z.string().optional(),
});
export type HelpBookmark = z.infer<typeof HelpBookmarkSchema>;

export const HelpContentSchema = z.object({
  version: z.string().min(1),
  minAppVersion: z.string().min(1),
  maxAppVersion: z.string().nullable(),
  lastUpdated: z.date(),
  sections: z.array(HelpSectionSchema).min(1),
  tutorial: HelpTutorialSchema.optional(),
});
export type HelpContent = z.infer<typeof HelpContentSchema>;

/** A bundle as stored in the page: its date is still text. */
export interface StoredHelpContent {
  version: string;
  minAppVersion: string;
  maxAppVersion: string | null;
  lastUpdated: string;
  sections: HelpSectionInput[];
  tutorial?: HelpTutorial;
}
