import { describe, expect, it } from 'vitest';

import { breakParagraph } from './lineBreaks';

// One unit per character: the limit is a character count.
const count = (text: string): number => [...text].length;

describe('breakParagraph', () => {
  it.each([
    ['Arabic words stay whole', 'محفظة العائلة الاستثمارية', 14, ['محفظة العائلة', 'الاستثمارية']],
    ['Hebrew with niqqud', 'שָׁלוֹם עֲלֵיכֶם', 9, ['שָׁלוֹם', 'עֲלֵיכֶם']],
    ['Thai breaks between its words, which have no spaces', 'บ้านพักตากอากาศ', 9, ['บ้านพัก', 'ตากอากาศ']],
    ['Chinese breaks between its words', '上海浦东公寓', 3, ['上海', '浦东', '公寓']],
    ['punctuation stays with its word', 'Москва, Сбербанк.', 9, ['Москва,', 'Сбербанк.']],
    ['a line that fits stays one', 'बैंक खाता', 20, ['बैंक खाता']],
  ])('%s', (_, text, limit, lines) => {
    expect(breakParagraph(text, limit, count)).toEqual(lines);
  });

  it('a word wider than a line is split between clusters, never inside one', () => {
    // "मुंबई" is three clusters: मुं, ब, ई.
    const lines = breakParagraph('मुंबई', 3, count);
    expect(lines.join('')).toBe('मुंबई');
    expect(lines[0]).toBe('मुं');
  });

  it('measures each piece as the caller draws it', () => {
    // Shaped Arabic is narrower than its letters alone: the measure decides.
    const halfWidth = (text: string): number => count(text) / 2;
    expect(breakParagraph('محفظة العائلة الاستثمارية', 14, halfWidth)).toEqual(['محفظة العائلة الاستثمارية']);
  });
});
