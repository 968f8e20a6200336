// Texts that must fit a declared length limit, cut rather than refused where
// the program itself writes them (a duplicate's name, a grid cell, a package
// import), so that nothing it stores can fall outside its own rules.

/**
 * The text cut to at most `limit` UTF-16 code units, as the editors measure
 * text. A character outside the Basic Multilingual Plane is never split.
 */
export function cutToLimit(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const cut = text.slice(0, limit);
  const last = cut.charCodeAt(cut.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut;
}

/** The longest portfolio name, in UTF-16 code units. */
export const PORTFOLIO_NAME_MAX_LENGTH = 100;
