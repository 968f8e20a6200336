// The stack of open layers (dialogs, pop-ups, the busy overlay) and where the
// keyboard focus goes back to when one closes.
//
// A layer gives the focus back to the control that had it when the layer
// opened. One layer often replaces another in the same update (a dialog
// closes as the busy overlay of its action appears, which in turn gives way
// to the next dialog of a flow): the closing layer then hands its control on
// to the opening one instead of focusing it behind the new layer, so that at
// the end of the chain the focus lands on the control that started it.

export interface FocusLayer {
  readonly container: HTMLElement;
  /** Where the focus goes when this layer closes; null leaves it where it is. */
  returnTo: HTMLElement | null;
}

const stack: FocusLayer[] = [];
/**
 * The controls of the layers that have just closed, the latest first, until
 * one is focused or taken over. Several close together when a layer closes
 * with one inside it (a grid with its exit question): the first one still on
 * the page wins.
 */
let handOff: { targets: (HTMLElement | null)[] } | null = null;

/** The control that has the focus now, if any; a layer reads it while it is first drawn, before a field inside takes the focus. */
export function focusedControl(): HTMLElement | null {
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}

const firstOnPage = (targets: readonly (HTMLElement | null)[]) => targets.find((target) => target?.isConnected) ?? null;

/** The record that the dialog closing now has just made (its id), if any. */
let madeRecord: string | null = null;

/**
 * Says that the dialog about to close made this record: when the control that
 * opened the dialog is gone with it (an empty page's only button), the focus
 * goes to the record's card, or to the group that holds it, instead of being
 * dropped to the page.
 */
export function noteMadeRecord(id: string): void {
  madeRecord = id;
}

// Record cards carry `data-record-id`; a collapsed group names its records in `data-record-ids`.
function madeRecordControl(id: string | null): HTMLElement | null {
  if (id === null || !/^[\w-]+$/.test(id)) return null;
  return (
    document.querySelector<HTMLElement>(`[data-record-id="${id}"]`) ??
    document.querySelector<HTMLElement>(`[data-record-ids~="${id}"]`)
  );
}

/** `opener`: the control that had the focus when the layer was first drawn. */
export function openFocusLayer(container: HTMLElement, opener: HTMLElement | null): FocusLayer {
  const layer: FocusLayer = { container, returnTo: handOff ? firstOnPage(handOff.targets) : opener };
  handOff = null;
  stack.push(layer);
  return layer;
}

export function closeFocusLayer(layer: FocusLayer): void {
  const at = stack.indexOf(layer);
  if (at === -1) return;
  // A layer still open above this one (the busy overlay of its action) would
  // give the focus back into this one: it gives it to this one's control instead.
  for (const above of stack.slice(at + 1)) {
    if (above.returnTo && layer.container.contains(above.returnTo)) above.returnTo = layer.returnTo;
  }
  stack.splice(at, 1);
  if (handOff) {
    handOff.targets.unshift(layer.returnTo);
    return;
  }
  const pending = { targets: [layer.returnTo] };
  handOff = pending;
  const made = madeRecord;
  madeRecord = null;
  // After the update that closed the layer has run its effects: a layer
  // opened by that same update has taken the control over by then.
  queueMicrotask(() => {
    if (handOff !== pending) return;
    handOff = null;
    // A click outside the layer that closed it has put the focus where the user wanted it.
    const focused = focusedControl();
    if (focused && !layer.container.contains(focused)) return;
    const opener = firstOnPage(pending.targets);
    if (opener) opener.focus({ preventScroll: true });
    else madeRecordControl(made)?.focus();
  });
}

export function isTopFocusLayer(layer: FocusLayer): boolean {
  return stack[stack.length - 1] === layer;
}
