// Which sections the help sidebar lists, and finding a section named by a
// cross-reference.

import type { HelpContent, HelpSection } from '../../help/helpModel';
import { searchHelpContent } from '../../help/searchHelpContent';

/** The first section with that id, depth first; undefined when none has it. */
export function findSectionById(sections: readonly HelpSection[], id: string): HelpSection | undefined {
  for (const section of sections) {
    if (section.id === id) return section;
    const nested = findSectionById(section.subsections, id);
    if (nested) return nested;
  }
  return undefined;
}

function sortedByOrder(sections: readonly HelpSection[]): HelpSection[] {
  return [...sections].sort((a, b) => a.order - b.order);
}

/** The section a visit opens with: the lowest order, the first of equals. */
export function firstSection(content: HelpContent): HelpSection | undefined {
  return sortedByOrder(content.sections)[0];
}

/**
 * The top-level sections in navigation order; with a query, only those that
 * are found themselves or through a direct subsection.
 */
export function listedSections(content: HelpContent, query: string): HelpSection[] {
  const sections = sortedByOrder(content.sections);
  if (query.trim() === '') return sections;
  const found = new Set(searchHelpContent(content, query));
  return sections.filter((section) => found.has(section) || section.subsections.some((sub) => found.has(sub)));
}
