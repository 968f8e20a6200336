// What the window benchmarks' page drivers share: watching the page until
// it has painted and stopped changing, timing an action from its click to
// that frame, and finding controls by what the user sees (roles, labels,
// texts), never by how a list is built. Imported by each driver, which a
// window build around the program's page runs before the program's script.

const QUIET_MS = 500;
const ACTION_TIMEOUT_MS = 600_000;
const APPEAR_TIMEOUT_MS = 60_000;

const say = (text: string) => console.log(`[bench] ${text}`);
export const now = () => performance.now();
export const sleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

// ---- watching the page -------------------------------------------------

/** When the page last changed, and when the frame after the one that drew that change began. */
const watch = { changedAt: 0, paintedAt: 0, framePending: false };

/**
 * Whether the records only add nodes that are gone again by now, take out
 * only those, and change nothing else but what is inside them: such nodes
 * were never drawn (a view laid out unseen and removed within one task), so
 * nothing changed on screen.
 */
function neverDrawn(records: MutationRecord[]): boolean {
  const inPage = records.filter((record) => record.target.isConnected);
  const added = new Set<Node>();
  for (const record of inPage) {
    if (record.type !== 'childList') return false;
    for (const node of record.addedNodes) {
      if (node.isConnected) return false;
      added.add(node);
    }
  }
  return inPage.every((record) => [...record.removedNodes].every((node) => added.has(node)));
}

function pageChanged(records: MutationRecord[]) {
  if (neverDrawn(records)) return;
  watch.changedAt = now();
  if (watch.framePending) return;
  watch.framePending = true;
  requestAnimationFrame(() => {
    watch.framePending = false;
    requestAnimationFrame(() => {
      watch.paintedAt = now();
    });
  });
}

new MutationObserver(pageChanged).observe(document.documentElement, {
  subtree: true,
  childList: true,
  attributes: true,
  characterData: true,
});

/** Waits until nothing changed for QUIET_MS. */
export async function rest(): Promise<void> {
  while (now() - watch.changedAt < QUIET_MS || watch.paintedAt < watch.changedAt) await sleep(50);
}

/**
 * Waits until `shown` holds and the page has been still for QUIET_MS since;
 * answers the milliseconds from `since` to the frame after the last change
 * was painted.
 */
async function settled(what: string, since: number, shown: () => boolean): Promise<number> {
  for (;;) {
    if (now() - since > ACTION_TIMEOUT_MS) throw new Error(`${what}: not shown after ${ACTION_TIMEOUT_MS} ms`);
    if (!shown()) {
      await sleep(50);
      continue;
    }
    await rest();
    if (shown()) return Math.max(0, watch.paintedAt - since);
  }
}

export async function waitFor<T>(what: string, find: () => T | null | undefined): Promise<T> {
  const started = now();
  for (;;) {
    const found = find();
    if (found) return found;
    if (now() - started > APPEAR_TIMEOUT_MS) throw new Error(`${what} never appeared`);
    await sleep(50);
  }
}

export function report(name: string, ms: number) {
  say(`figure ${name} ${ms.toFixed(1)}`);
}

/** Runs `act` on a page at rest and answers its time to the settled page. */
export async function timed(what: string, act: () => void, shown: () => boolean): Promise<number> {
  await rest();
  const since = now();
  act();
  return settled(what, since, shown);
}

// ---- finding what the user sees ----------------------------------------

const textOf = (element: Element) => (element.textContent ?? '').replace(/\s+/g, ' ').trim();

export function mainArea(): HTMLElement {
  const main = document.querySelector<HTMLElement>('main, [role="main"]');
  if (!main) throw new Error('no main area');
  return main;
}

/** The first enabled control of the role whose name (its label, else its text) is `name`. */
export function byRole(
  role: 'button' | 'link' | 'menuitem' | 'switch',
  name: string | ((text: string) => boolean),
  within: ParentNode = document,
) {
  const selector = {
    button: 'button, [role="button"]',
    link: 'a[href]',
    menuitem: '[role="menuitem"]',
    switch: '[role="switch"]',
  }[role];
  const matches = typeof name === 'string' ? (text: string) => text === name : name;
  for (const element of within.querySelectorAll<HTMLElement>(selector)) {
    // A person cannot use a disabled control: it is found once it is enabled.
    if (element.matches(':disabled') || element.getAttribute('aria-disabled') === 'true') continue;
    const label = element.getAttribute('aria-label') ?? textOf(element);
    if (matches(label) || matches(textOf(element))) return element;
  }
  return undefined;
}

export function dialogNamed(name: string): HTMLElement | undefined {
  for (const dialog of document.querySelectorAll<HTMLElement>('[role="dialog"]')) {
    const labelledBy = dialog.getAttribute('aria-labelledby');
    const label =
      dialog.getAttribute('aria-label') ?? (labelledBy ? textOf(document.getElementById(labelledBy) ?? dialog) : '');
    if (label === name) return dialog;
  }
  return undefined;
}

/** The field whose label starts with `caption`. */
export function fieldLabelled(caption: string, within: ParentNode): HTMLInputElement | undefined {
  for (const label of within.querySelectorAll('label')) {
    if (!textOf(label).startsWith(caption)) continue;
    const control = label.control ?? (label.htmlFor ? document.getElementById(label.htmlFor) : null);
    if (control instanceof HTMLInputElement) return control;
  }
  return undefined;
}

/** The first element in `root` with a text of its own equal to `text` (or, with `prefix`, starting with it). */
export function elementWithText(root: Node, text: string, { prefix = false } = {}): HTMLElement | undefined {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    const own = node.nodeValue?.trim() ?? '';
    if ((prefix ? own.startsWith(text) : own === text) && parent && !parent.closest('option, select')) return parent;
  }
  return undefined;
}

/** The nearest button named `name` around `element`: in its smallest ancestor that holds one. */
export function nearestButton(element: HTMLElement, name: string): HTMLElement | undefined {
  for (let around: HTMLElement | null = element; around; around = around.parentElement) {
    const found = byRole('button', name, around);
    if (found) return found;
  }
  return undefined;
}

export function scrollContainerOf(element: HTMLElement): HTMLElement {
  for (let around = element.parentElement; around; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if ((overflowY === 'auto' || overflowY === 'scroll') && around.scrollHeight > around.clientHeight + 1)
      return around;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/** Types `text` into a field as a person's input would arrive: the value, then an input event. */
export function typeInto(field: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  if (!setter) throw new Error('no value setter');
  field.focus();
  setter.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

export const showsBusyText = () => /Loading[^.]*\.\.\./.test(mainArea().textContent ?? '');
export const mainHeading = () => document.querySelector<HTMLElement>('main h1, main h2');

/**
 * Runs `work` and answers its result with the longest time between two
 * frames meanwhile (how long the page could not paint), the time from the
 * last frame to the end included.
 */
export async function withLongestFrameGap<T>(work: () => Promise<T>): Promise<{ result: T; longestGapMs: number }> {
  let last = now();
  let longest = 0;
  let running = true;
  const tick = () => {
    if (!running) return;
    const at = now();
    longest = Math.max(longest, at - last);
    last = at;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  try {
    const result = await work();
    return { result, longestGapMs: Math.max(longest, now() - last) };
  } finally {
    running = false;
  }
}

// ---- the actions every driver takes --------------------------------------

/** Types the PIN and answers the time to the settled dashboard with the current portfolio's name, and that name. */
export async function unlock(pin: string, names: readonly string[]): Promise<{ ms: number; current: string }> {
  const field = await waitFor('the PIN field', () =>
    document.querySelector<HTMLInputElement>('input[aria-label="PIN"]'),
  );
  const ms = await timed(
    'the unlock',
    () => typeInto(field, pin),
    () => names.includes(document.querySelector('main h1')?.textContent?.trim() ?? ''),
  );
  return { ms, current: mainHeading()?.textContent?.trim() ?? '' };
}

/**
 * Opens the switcher and answers the other portfolio's entry once the page
 * is at rest, and the check that its dashboard is shown.
 */
export async function switcherEntry(
  names: readonly string[],
  current: string,
): Promise<{ other: string; entry: HTMLElement; shown: () => boolean }> {
  const other = names.find((name) => name !== current);
  if (!other) throw new Error('no other portfolio to switch to');
  const toggle = await waitFor('"Switch Portfolio"', () => byRole('button', 'Switch Portfolio'));
  toggle.click();
  const entry = await waitFor(`the switcher entry of ${other}`, () =>
    byRole('menuitem', (text) => text.startsWith(other)),
  );
  await rest();
  const dashboard = byRole('link', 'Dashboard');
  return {
    other,
    entry,
    shown: () => mainHeading()?.textContent?.trim() === other && dashboard?.getAttribute('aria-current') === 'page',
  };
}

const APP_DATA_DIRECTORY = 14;
// The window's command channel, as the page found it.
const channel = (window as unknown as { webkit: { messageHandlers: { ridgeward: CommandChannel } } }).webkit
  .messageHandlers.ridgeward;
const hostPost = Object.getPrototypeOf(channel).postMessage as CommandChannel['postMessage'];

export interface CommandMessage {
  command: string;
  headers: Record<string, string>;
  body?: string;
  bytes?: string;
}
export interface CommandChannel {
  postMessage(this: CommandChannel, message: CommandMessage): Promise<unknown>;
}

/** One command of the host, past any hook a driver put on the channel. */
async function invoke(command: string, args: object): Promise<unknown> {
  try {
    return await hostPost.call(channel, {
      command,
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(args),
    });
  } catch (failure) {
    throw new Error(`${command}: ${failure instanceof Error ? failure.message : String(failure)}`, { cause: failure });
  }
}

/** The data folder and the plan the benchmark left in it as bench-plan.json. */
export async function readPlan<T>(): Promise<{ dataFolder: string; plan: T }> {
  const dataFolder = JSON.parse(
    String(await invoke('plugin:path|resolve_directory', { directory: APP_DATA_DIRECTORY })),
  ) as string;
  const planFile = (await invoke('plugin:fs|read_file', { path: `${dataFolder}/bench-plan.json` })) as {
    ticket: string;
  };
  const held = await fetch(`/bridge-answers/${planFile.ticket}`, { cache: 'no-store' });
  if (!held.ok) throw new Error(`the plan could not be read: ${await held.text()}`);
  const plan = JSON.parse(await held.text()) as T;
  return { dataFolder, plan };
}

/** Runs the driver and says "done", or "failed <reason>"; page errors are said as they happen. */
export function runDriver(run: () => Promise<void>): void {
  window.addEventListener('error', (event) => say(`page error: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => say(`unhandled rejection: ${String(event.reason)}`));
  run().then(
    () => say('done'),
    (failure: unknown) => say(`failed ${failure instanceof Error ? failure.message : String(failure)}`),
  );
}
