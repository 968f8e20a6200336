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
const SAMPLE_SIZE = '48px';

/**
 * Whether none of the named families is installed: the text set in them
 * measures exactly as in the fallback alone, for two unlike fallbacks.
 */
export function namedFamiliesMissing(context: Pick<CanvasRenderingContext2D, 'font' | 'measureText'>): boolean {
  return ['monospace', 'serif'].every((fallback) => {
    context.font = `${SAMPLE_SIZE} ${fallback}`;
    const alone = context.measureText(SAMPLE_TEXT).width;
    context.font = `${SAMPLE_SIZE} ${NAMED_ROOT_FAMILIES}, ${fallback}`;
    return context.measureText(SAMPLE_TEXT).width === alone;
  });
}

/** Narrows the root font stack to the generic family where none of the named ones is installed. */
export function narrowRootFontStack(root: HTMLElement = document.documentElement): void {
  const context = root.ownerDocument.createElement('canvas').getContext('2d');
  if (context && namedFamiliesMissing(context)) root.style.fontFamily = 'sans-serif';
}
