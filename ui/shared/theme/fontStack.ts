// The root font stack (global.css) names the system fonts of other desktops
// before the generic sans-serif. The engine looks every named family up again
// for each size and weight the page uses, so on a desktop with none of them
// each new text style costs four failed font look-ups before it finds the
// generic one. Where none of them is installed, the root names the generic
// family alone, which draws the same font.

/** The named families of the root font stack, in its order. */
export const NAMED_ROOT_FAMILIES = `'SF Pro', 'Segoe UI', Roboto, -apple-system`;

// Glyphs of widely different widths: two fonts measure alike for them only by chance.
const SAMPLE_TEXT = 'mmmmmmmmmmlliiWWQQ@#0123456789';

/**
 * Whether none of the named families is installed: the text set in them
 * measures exactly as in the fallback alone, for two unlike fallbacks.
 * `widthIn` answers the sample's width in a font-family list.
 */
export function namedFamiliesMissing(widthIn: (families: string) => number): boolean {
  return ['monospace', 'serif'].every(
    (fallback) => widthIn(`${NAMED_ROOT_FAMILIES}, ${fallback}`) === widthIn(fallback),
  );
}

/**
 * Narrows the root font stack to the generic family where none of the named
 * ones is installed. The sample is measured in the document at the root's
 * size and weight, which its first layout has looked up already for the
 * named families, so only the two fallbacks cost a look-up here.
 */
export function narrowRootFontStack(doc: Document = document): void {
  const sample = doc.createElement('span');
  sample.textContent = SAMPLE_TEXT;
  sample.style.cssText = 'position: absolute; visibility: hidden; white-space: nowrap';
  doc.body.append(sample);
  const widthIn = (families: string) => {
    sample.style.fontFamily = families;
    return sample.getBoundingClientRect().width;
  };
  const missing = namedFamiliesMissing(widthIn);
  sample.remove();
  if (missing) doc.documentElement.style.fontFamily = 'sans-serif';
}
