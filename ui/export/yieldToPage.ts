// Long exports run in slices: between two of them the page handles input and
// paints, so the window stays responsive and shows that an export is running.

/** Resolves on a later task, after the page has had its turn. */
export function yieldToPage(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
