// Scored search over the guide's sections: the title weighs most, then each
// keyword, then the text; a section also gains a little for every direct
// subsection that matches.

import type { HelpContent, HelpSection } from './helpModel';

const TITLE_SCORE = 100;
const KEYWORD_SCORE = 50;
const CONTENT_SCORE = 10;
const MATCHING_SUBSECTION_SCORE = 5;

/** Every section, each followed by its subsections, depth first. */
function flattenSections(sections: readonly HelpSection[]): HelpSection[] {
  return sections.flatMap((section) => [section, ...flattenSections(section.subsections)]);
}

function ownScore(section: HelpSection, needle: string): number {
  let score = section.title.toLowerCase().includes(needle) ? TITLE_SCORE : 0;
  for (const keyword of section.keywords) {
    if (keyword.toLowerCase().includes(needle)) score += KEYWORD_SCORE;
  }
  // Plain substring search: the query is literal text, never a pattern.
  if (section.content.toLowerCase().includes(needle)) score += CONTENT_SCORE;
  return score;
}

/** Matching sections, best first; an empty query gives all of them in order. */
export function searchHelpContent(content: HelpContent, query: string): HelpSection[] {
  const trimmed = query.trim();
  if (trimmed === '') return flattenSections(content.sections);
  const needle = trimmed.toLowerCase();

  const scores = new Map<HelpSection, number>();
  const scoreOf = (section: HelpSection): number => {
    let score = scores.get(section);
    if (score === undefined) {
      score = ownScore(section, needle);
      scores.set(section, score);
    }
    return score;
  };
  const matches = (section: HelpSection): boolean => scoreOf(section) > 0 || section.subsections.some(matches);

  const results: { section: HelpSection; total: number }[] = [];
  for (const section of flattenSections(content.sections)) {
    const total = scoreOf(section) + MATCHING_SUBSECTION_SCORE * section.subsections.filter(matches).length;
    if (total > 0) results.push({ section, total });
  }
  // Array sort is stable: equal totals keep the walk order.
  results.sort((a, b) => b.total - a.total);
  return results.map((result) => result.section);
}
