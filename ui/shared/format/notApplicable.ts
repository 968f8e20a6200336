// What a figure reads where it has no meaning: a ratio or share over a
// denominator of 0 or below, the change of such a ratio, a percent change
// from zero. Every page and report writes it the same.

export const NOT_APPLICABLE = 'N/A';
